# GoogleTest for a cross-compiled Windows build: the targets are built from Debian's sources
# (package googletest, /usr/src/googletest), since no Windows build of the library is installed.
# find_package(GTest) finds this file when GTest_DIR points at this folder (the windows preset).
if(TARGET GTest::gtest)
    return()
endif()

set(TALVEX_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources to build from")
if(NOT EXISTS "${TALVEX_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
    set(GTest_FOUND FALSE)
    set(GTest_NOT_FOUND_MESSAGE "no GoogleTest sources in ${TALVEX_GOOGLETEST_SOURCE} (install googletest)")
    return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory("${TALVEX_GOOGLETEST_SOURCE}/googletest" "${CMAKE_BINARY_DIR}/_googletest"
                 EXCLUDE_FROM_ALL SYSTEM)
foreach(name gtest gtest_main)
    if(NOT TARGET GTest::${name})
        add_library(GTest::${name} ALIAS ${name})
    endif()
endforeach()
set(GTest_FOUND TRUE)
