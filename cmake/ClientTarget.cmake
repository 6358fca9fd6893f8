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
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/bench/" in_bench)
    if(in_tests EQUAL 0 OR in_bench EQUAL 0)
        _client_test_debug_info(${target})
    endif()
    # Once the folder has been read, the target's libraries are all known.
    # (A deferred call expands its arguments late, so the name goes in now.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _client_pch_reuse [[${target}]])")
endfunction()

# The tests' and benchmarks' own code carries line tables only (-g1) in the
# default RelWithDebInfo build: enough for failure locations and backtraces,
# and it compiles in two thirds of the time full debug information takes.
# The client's code keeps full debug information; a Debug build keeps it
# everywhere.
function(_client_test_debug_info target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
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

# Precompiled headers: the Qt, standard library and GoogleTest headers that
# nearly every source includes are parsed once per build instead of once per
# unity batch. Four small carrier libraries build them (logic or widgets,
# with or without GoogleTest); every target reuses the one that matches what
# it links, decided when its folder has been read (see client_target). Only
# headers whose meaning no per-target macro changes belong here: QtTest's
# depend on which Qt modules the target links, so they stay out.
option(CLIENT_PRECOMPILED_HEADERS "Reuse shared precompiled Qt and GoogleTest headers" ON)
set(CLIENT_PCH_CORE_HEADERS
    <algorithm> <array> <cmath> <cstddef> <cstdint> <expected> <functional> <memory>
    <optional> <span> <string> <string_view> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QVariant>
    <QVariantMap>)
set(CLIENT_PCH_WIDGET_HEADERS
    <QApplication> <QColor> <QKeyEvent> <QLabel> <QPainter> <QPushButton> <QWidget>)
set(CLIENT_PCH_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h>)

function(_client_pch_carrier name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/precompiled_headers.cpp)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF)
endfunction()

# Called once, after the Qt and GoogleTest packages are found.
function(client_precompiled_header_carriers)
    if(NOT CLIENT_PRECOMPILED_HEADERS OR CLIENT_FUZZ)
        return()
    endif()
    _client_pch_carrier(pch_core HEADERS ${CLIENT_PCH_CORE_HEADERS} LIBS Qt6::Core)
    _client_pch_carrier(pch_widgets
        HEADERS ${CLIENT_PCH_CORE_HEADERS} ${CLIENT_PCH_WIDGET_HEADERS} LIBS Qt6::Widgets)
    if(TARGET GTest::gmock)
        _client_pch_carrier(pch_test_core
            HEADERS ${CLIENT_PCH_CORE_HEADERS} ${CLIENT_PCH_TEST_HEADERS} LIBS Qt6::Core GTest::gmock)
        _client_pch_carrier(pch_test_widgets
            HEADERS ${CLIENT_PCH_CORE_HEADERS} ${CLIENT_PCH_WIDGET_HEADERS} ${CLIENT_PCH_TEST_HEADERS}
            LIBS Qt6::Widgets GTest::gmock)
        _client_test_debug_info(pch_test_core)
        _client_test_debug_info(pch_test_widgets)
    endif()
    set(CLIENT_PCH_CARRIERS ON PARENT_SCOPE)
endfunction()

# Chooses the carrier from what the target links directly, and from what the
# project's libraries it links chose: widgets if anything brings Qt Widgets,
# the GoogleTest form if it links GoogleTest. Targets without Qt get none.
function(_client_pch_reuse target)
    if(NOT TARGET pch_core)
        return()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
        return()
    endif()
    set(qt OFF)
    set(widgets OFF)
    set(gtest OFF)
    foreach(lib ${libs})
        if(lib MATCHES "^Qt6::")
            set(qt ON)
        endif()
        if(lib STREQUAL "Qt6::Widgets" OR lib STREQUAL "test_main_gui")
            set(widgets ON)
        endif()
        if(lib MATCHES "^GTest::" OR lib MATCHES "^test_main_")
            set(gtest ON)
        endif()
        if(TARGET ${lib})
            get_target_property(chosen ${lib} CLIENT_PCH_KIND)
            if(chosen)
                set(qt ON)
            endif()
            if(chosen STREQUAL "widgets")
                set(widgets ON)
            endif()
        endif()
    endforeach()
    if(NOT qt)
        return()
    endif()
    set(kind core)
    if(widgets)
        set(kind widgets)
    endif()
    set_property(TARGET ${target} PROPERTY CLIENT_PCH_KIND ${kind})
    set(carrier pch_${kind})
    if(gtest AND TARGET pch_test_${kind})
        set(carrier pch_test_${kind})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${carrier})
endfunction()
