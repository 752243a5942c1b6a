# talvex_add_suites([EXCEPT folder...]): every folder below the calling one that has a
# CMakeLists.txt, in name order, less the folders named and the suites of parts left out of the
# build (TALVEX_PARTS_LEFT_OUT, set at the top).
function(talvex_add_suites)
    cmake_parse_arguments(arg "" "" "EXCEPT" ${ARGN})
    file(GLOB suite_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT suite_lists)
    foreach(list_file IN LISTS suite_lists)
        get_filename_component(suite ${list_file} DIRECTORY)
        if(NOT suite IN_LIST TALVEX_PARTS_LEFT_OUT AND NOT suite IN_LIST arg_EXCEPT)
            add_subdirectory(${suite})
        endif()
    endforeach()
endfunction()
