# Shared settings for the project's own targets: strict warnings and the
# src/ include root, so headers are included as "room/room.h".
function(client_target target)
    # Records carry their defaults as member initialisers and are built with
    # designated initialisers that name only what differs; GCC 12 warns about
    # every member left out, which later GCC releases no longer do.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Adds a GoogleTest executable whose tests CTest discovers before running them,
# labelled with one kind (unit, widget, protocol, e2e, fuzz, bench). The test
# mains choose the headless platform and audio driver themselves.
function(client_gtest name label)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    client_target(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT})
endfunction()
