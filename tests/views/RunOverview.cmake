# Runs talvex-render --overview on INPUT given as standard input, into OUT, and checks that it
# wrote the three overview pictures, each with its text chunks, and nothing on standard error.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${RENDER} --overview --out ${OUT} -
                INPUT_FILE ${INPUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "talvex-render --overview exited with ${rc}: ${err}")
endif()
foreach(view snr channel pa)
    set(picture ${OUT}/${view}-overview.png)
    if(NOT EXISTS ${picture})
        message(FATAL_ERROR "talvex-render --overview did not write ${picture}")
    endif()
    file(READ ${picture} png HEX)
    # tEXt "Source" NUL "<stdin>"
    string(HEX "tEXtSource" source)
    string(HEX "<stdin>" stdin)
    if(NOT png MATCHES "${source}00${stdin}")
        message(FATAL_ERROR "${picture} has no Source text chunk naming <stdin>")
    endif()
endforeach()
