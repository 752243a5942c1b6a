# Runs talvex-render on INPUT into OUT and checks that it wrote the three pictures and nothing on
# standard error (no Qt warning either, with no runtime folder given).
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_RUNTIME_DIR
                        ${RENDER} --out ${OUT} --cursor 135,100 ${INPUT}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "talvex-render exited with ${rc}: ${err}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "talvex-render wrote on standard error: ${err}")
endif()
foreach(picture snr.png channel.png pa.png)
    if(NOT EXISTS ${OUT}/${picture})
        message(FATAL_ERROR "talvex-render did not write ${picture}")
    endif()
endforeach()
