# talvex_warnings(target): the project's warning set, errors when TALVEX_WERROR is on.
add_library(talvex_warnings INTERFACE)
if(MSVC)
    target_compile_options(talvex_warnings INTERFACE /W4 $<$<BOOL:${TALVEX_WERROR}>:/WX>)
else()
    target_compile_options(talvex_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
        $<$<BOOL:${TALVEX_WERROR}>:-Werror>)
endif()
