# The installed programs, one row each: the program, the part that builds it and whether it has a
# man page (packaging/man/PROGRAM.1). A program is built with its part: the window and
# talvex-render are the Qt ones, left out with TALVEX_GUI. Read by packaging/ and its tests:
#   TALVEX_PROGRAMS   the programs built, in the rows' order
#   TALVEX_MAN_PAGES  those of them with a man page
set(talvex_program_rows
    "talvexctl      cli     man"
    "talvex-sim     sim     man"
    "TalvexSnr      app     man"
    "talvex-render  render  man")

set(TALVEX_PROGRAMS)
set(TALVEX_MAN_PAGES)
foreach(row IN LISTS talvex_program_rows)
    string(REGEX MATCHALL "[^ ]+" fields "${row}")
    list(GET fields 0 program)
    list(GET fields 1 part)
    list(GET fields 2 man_page)
    if(part IN_LIST TALVEX_PARTS)
        list(APPEND TALVEX_PROGRAMS ${program})
        if(man_page STREQUAL "man")
            list(APPEND TALVEX_MAN_PAGES ${program})
        endif()
    endif()
endforeach()
