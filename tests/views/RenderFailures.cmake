# talvex-render's failures: each case's exit status, a piece of its standard error, and no
# picture left behind. RENDER is the program, DATA the test data folder, WORK a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/input-folder)
file(WRITE ${WORK}/empty.hex "")
file(WRITE ${WORK}/header-only.csv
     "timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,sofErrorCount,noise,sl,signal\n")
set(example ${DATA}/example-reports.hex)

function(expect_failure name status part)
    file(REMOVE_RECURSE ${WORK}/out)
    file(MAKE_DIRECTORY ${WORK}/out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT rc EQUAL ${status})
        message(SEND_ERROR "${name}: exit ${rc}, expected ${status}: ${err}")
    endif()
    string(FIND "${err}" "${part}" found)
    if(found EQUAL -1)
        message(SEND_ERROR "${name}: '${part}' not in: ${err}")
    endif()
    file(GLOB left ${WORK}/out/*)
    if(left)
        message(SEND_ERROR "${name}: left ${left}")
    endif()
endfunction()

# A file size limit stands in for a full disk: the program ignores SIGXFSZ itself, so the write
# fails with EFBIG instead of the signal ending it.
expect_failure("full disk" 1 "cannot write ${WORK}/out/snr.png: File too large"
               sh -c "ulimit -f 4 && exec \"$0\" --out \"$1\" \"$2\""
               ${RENDER} ${WORK}/out ${example})
expect_failure("folder as input" 1 "cannot read ${WORK}/input-folder: Is a directory"
               ${RENDER} --out ${WORK}/out ${WORK}/input-folder)
expect_failure("missing input" 1 "cannot read ${WORK}/missing.hex: No such file or directory"
               ${RENDER} --out ${WORK}/out ${WORK}/missing.hex)
expect_failure("empty input" 1 "empty.hex holds no report"
               ${RENDER} --out ${WORK}/out ${WORK}/empty.hex)
expect_failure("/dev/null" 1 "/dev/null holds no report" ${RENDER} --out ${WORK}/out /dev/null)
expect_failure("header only" 1 "header-only.csv holds no report"
               ${RENDER} --out ${WORK}/out ${WORK}/header-only.csv)
expect_failure("output folder is a file" 1 "cannot create ${WORK}/empty.hex/pictures: Not a directory"
               ${RENDER} --out ${WORK}/empty.hex/pictures ${example})
expect_failure("size too large" 2 "--size: '8193x4096' is not WxH with W 1 to 8192 and H 1 to 4096"
               ${RENDER} --out ${WORK}/out --size 8193x4096 ${example})
expect_failure("size too high" 2 "--size: '100x4097'"
               ${RENDER} --out ${WORK}/out --size 100x4097 ${example})

execute_process(COMMAND ${RENDER} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: talvex-render")
    message(SEND_ERROR "--help: exit ${rc}, ${out}")
endif()

# A real full disk where a private mount namespace can be had (root): a 12 KiB tmpfs, seen only
# by this one run. Elsewhere (no unshare, not root) the file size limit above stands in for it.
find_program(UNSHARE unshare)
if(UNSHARE)
    file(MAKE_DIRECTORY ${WORK}/tmpfs)
    execute_process(
        COMMAND ${UNSHARE} --mount sh -c "mount -t tmpfs -o size=12k tmpfs \"$1\" 2>/dev/null || exit 77
            \"$0\" --out \"$1\" \"$2\"
            status=$?
            ls \"$1\"
            exit $status"
            ${RENDER} ${WORK}/tmpfs ${example}
        RESULT_VARIABLE rc OUTPUT_VARIABLE left ERROR_VARIABLE err)
    if(rc EQUAL 77 OR err MATCHES "unshare: ")
        message(STATUS "no private mount here: the tmpfs case is left out")
    elseif(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write [^\n]*/([a-z]+\\.png): No space left on device")
        message(SEND_ERROR "full tmpfs: exit ${rc}: ${err}")
    else()
        set(failed ${CMAKE_MATCH_1})
        string(FIND "${left}" "${failed}" found)
        string(FIND "${left}" ".partial" partial)
        if(NOT found EQUAL -1 OR NOT partial EQUAL -1)
            message(SEND_ERROR "full tmpfs: ${failed} or a partial file left: ${left}")
        else()
            message(STATUS "full tmpfs: ${failed} not written, nothing partial left")
        endif()
    endif()
endif()
