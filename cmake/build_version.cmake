# Writes the header that names the build: the project's version and, where the
# sources are a git checkout, what `git describe` says of them (a commit, and
# "-dirty" when files were changed). It runs at every build but rewrites the
# header only when the text changes, so an unchanged checkout rebuilds nothing.
#
#   cmake -DSOURCE_DIR=<repository> -DVERSION=<x.y.z> -DOUTPUT=<header> -P build_version.cmake
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --tags
                    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND described)
        set(text "${VERSION} (git ${described})")
    endif()
endif()
set(content "#pragma once\n\n// Made at build time by cmake/build_version.cmake.\n#define CLIENT_VERSION \"${text}\"\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
    file(WRITE ${OUTPUT} "${content}")
endif()
