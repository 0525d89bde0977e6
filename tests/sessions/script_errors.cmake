# A failing script line stops the session with a non-zero status and a message naming the line;
# bad command lines are refused; unasked scripted answers are reported.
file(MAKE_DIRECTORY ${WORK_DIR})
set(plugin --plugin ${BIN_DIR}/Quorvane_FM2020.so --quiet)

function(expect_failure name text line_pattern)
  file(WRITE ${WORK_DIR}/${name}.qvs "${text}")
  execute_process(COMMAND ${QVHOST} ${plugin} run ${WORK_DIR}/${name}.qvs
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: the script should have failed:\n${out}")
  endif()
  if(NOT err MATCHES "${line_pattern}")
    message(FATAL_ERROR "${name}: expected '${line_pattern}' on standard error, got: ${err}")
  endif()
endfunction()

expect_failure(unknown "# a comment\nnote first\nfrobnicate now\nnote never\n" "unknown.qvs:3: unknown command \"frobnicate\"")
expect_failure(args "note x\nopen\n" "args.qvs:2: wrong number of words")
expect_failure(expect "note hello\nexpect-transcript goodbye\n" "expect.qvs:2: the transcript does not show: goodbye")
expect_failure(missing "open no-such-file.xml\n" "missing.qvs:1: cannot open")
expect_failure(quote "note \"unclosed\nnote \"x\n" "quote.qvs:1: a quoted text is not closed")
expect_failure(unasked "answer alert yes\nanswer prompt abc\n" "unasked.qvs:1: the scripted alert answer was never asked for")
expect_failure(nocommand "command Quorvane_Cmd_Nothing\n" "nocommand.qvs:1: no command named")

execute_process(COMMAND ${QVHOST} --host-version 12.0 run ${WORK_DIR}/unknown.qvs RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "16.0 or 15.0")
  message(FATAL_ERROR "a bad host version should be refused: ${rc} ${err}")
endif()
execute_process(COMMAND ${QVHOST} --plugin ${WORK_DIR}/no-module.so run ${WORK_DIR}/unknown.qvs RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "cannot load the plug-in module")
  message(FATAL_ERROR "a missing module should be refused: ${rc} ${err}")
endif()
execute_process(COMMAND ${QVHOST} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "expect-transcript TEXT")
  message(FATAL_ERROR "--help should document the session language")
endif()

# A try inside a try is one try, however deep (no recursion per word); a script is a regular file
# of text within sane bounds, else it is refused before anything is played.
string(REPEAT "try " 100000 tries)
file(WRITE ${WORK_DIR}/tries.qvs "${tries}frobnicate now\nnote after\nexpect-transcript refused: unknown command \"frobnicate\"\n")
execute_process(COMMAND ${QVHOST} ${plugin} run ${WORK_DIR}/tries.qvs RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nested tries should refuse the inner line and go on: ${rc} ${err}")
endif()
string(REPEAT "x" 1048577 long)
file(WRITE ${WORK_DIR}/long.qvs "note short\nnote ${long}\n")
# CMake's strings hold no NUL byte: printf writes the binary script.
execute_process(COMMAND printf "note a\\nnote b\\000c\\n" OUTPUT_FILE ${WORK_DIR}/nul.qvs)
# A named pipe nobody writes to: opening it to read would wait for ever.
file(REMOVE ${WORK_DIR}/pipe.qvs)
execute_process(COMMAND mkfifo ${WORK_DIR}/pipe.qvs)
foreach(refused
    "/dev/zero|is not a regular file"
    "${WORK_DIR}/pipe.qvs|is not a regular file"
    "${WORK_DIR}|is not a regular file"
    "${WORK_DIR}/long.qvs|line 2 of the script .* is longer than 1 MB"
    "${WORK_DIR}/nul.qvs|is not text \\(line 2 holds a NUL byte\\)")
  string(REPLACE "|" ";" parts "${refused}")
  list(GET parts 0 file)
  list(GET parts 1 pattern)
  execute_process(COMMAND ${QVHOST} ${plugin} run ${file} TIMEOUT 30
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${pattern}" OR NOT out STREQUAL "")
    message(FATAL_ERROR "${file} should be refused before it is played (${pattern}): ${rc} ${err} ${out}")
  endif()
endforeach()
file(REMOVE ${WORK_DIR}/pipe.qvs)
