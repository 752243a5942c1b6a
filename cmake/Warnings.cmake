# talvex_warnings(target): the project's warning set, errors when TALVEX_WERROR is on.
add_library(talvex_warnings INTERFACE)
if(MSVC)
    target_compile_options(talvex_warnings INTERFACE /W4 $<$<BOOL:${TALVEX_WERROR}>:/WX>)
else()
    target_compile_options(talvex_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
        $<$<BOOL:${TALVEX_WERROR}>:-Werror>)
    # GCC 12 reports false array-bounds/restrict overlaps inside std::string and std::vector
    # copies at -O3; they stay warnings. Bounds are checked by the sanitizer and fuzz builds.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
        target_compile_options(talvex_warnings INTERFACE
            -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow)
    endif()
endif()
