# Helpers of the session tests (included by tests/sessions/*.cmake).

# A user who has started this version of the plug-in before, with these general preferences, in
# the folder that %APPDATA% names.
function(qv_settle appdata preferences)
  set(dir ${appdata}/Adobe/FrameMaker/16/OrleMeadow/Quorvane)
  file(WRITE ${dir}/Quorvane.version "3\r\n44\r\n  \r\n**WARNING! Do not modify this file!\r\n")
  file(WRITE ${dir}/Quorvane_General_Preferences.txt "${preferences}")
endfunction()

# Plays a session script (written to WORK_DIR/NAME.qvs) with %APPDATA% at appdata and the
# further qvhost options given after the script; the transcript is left in `out`. A failing
# session stops the test with its transcript.
function(qv_run_session name appdata script)
  qv_play_session(${name} "${appdata}" "${script}" "${CMAKE_COMMAND};-E;env" ${ARGN})
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Plays a session script through the launcher `launch` (a list: the program that runs
# `APPDATA=... qvhost ...` as its arguments); qvhost must succeed. The transcript is left in `out`.
function(qv_play_session name appdata script launch)
  file(WRITE ${WORK_DIR}/${name}.qvs "${script}")
  execute_process(COMMAND ${launch} APPDATA=${appdata}
                          ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so ${ARGN} run ${WORK_DIR}/${name}.qvs
                  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: qvhost failed (${rc}): ${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The part of the transcript `out` from the anchor `from` up to the anchor `to`, into the variable
# named `name`.
function(qv_section name from to)
  string(FIND "${out}" "${from}" a)
  string(FIND "${out}" "${to}" b)
  if(a LESS 0 OR b LESS a)
    message(FATAL_ERROR "no block ${from} .. ${to} in:\n${out}")
  endif()
  math(EXPR len "${b} - ${a}")
  string(SUBSTRING "${out}" ${a} ${len} text)
  set(${name} "${text}" PARENT_SCOPE)
endfunction()

# The text holds (qv_expect) or does not hold (qv_expect_not) what.
function(qv_expect text what)
  string(FIND "${text}" "${what}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing \"${what}\" in:\n${text}")
  endif()
endfunction()
function(qv_expect_not text what)
  string(FIND "${text}" "${what}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "unexpected \"${what}\" in:\n${text}")
  endif()
endfunction()

# The text holds `count` matches of the regular expression `regex`; `what` names them.
function(qv_expect_count text regex count what)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found n)
  if(NOT n EQUAL ${count})
    message(FATAL_ERROR "${n} ${what}, expected ${count}, in:\n${text}")
  endif()
endfunction()

# The file at `path` holds exactly `content`, byte for byte (compared as hex: reading as text
# turns CR LF into LF). Where the two read alike as text, the bytes of both are shown.
function(qv_expect_file path content)
  file(READ "${path}" got HEX)
  string(HEX "${content}" want)
  if(NOT got STREQUAL want)
    file(READ "${path}" text)
    if(text STREQUAL content)
      message(FATAL_ERROR "${path} differs from what was expected only in line ends: it holds the "
                          "bytes\n${got}\nexpected:\n${want}")
    endif()
    message(FATAL_ERROR "${path} holds:\n${text}\nexpected:\n${content}")
  endif()
endfunction()

# The file at `path` holds each of the texts given after it (read as text: CR LF reads as LF).
# Each text is taken whole, semicolons included (`&x;&y;` is one text, not a list).
function(qv_expect_in_file path)
  if(ARGC LESS 2)
    message(FATAL_ERROR "qv_expect_in_file: no text to look for in ${path}")
  endif()
  file(READ "${path}" text)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    string(FIND "${text}" "${ARGV${i}}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${path} lacks \"${ARGV${i}}\":\n${text}")
    endif()
  endforeach()
endfunction()

# Plays a session script that must fail: qvhost's status is 1 and its standard error shows
# `message`; the transcript is left in `out`.
function(qv_run_failing_session name appdata script message)
  file(WRITE ${WORK_DIR}/${name}.qvs "${script}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env APPDATA=${appdata}
                          ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so ${ARGN} run ${WORK_DIR}/${name}.qvs
                  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${message}" at)
  if(NOT rc EQUAL 1 OR at LESS 0)
    message(FATAL_ERROR "${name}: expected status 1 and \"${message}\", got ${rc}: ${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Plays a session script as qv_run_session does, in a process whose files cannot grow beyond
# `bytes` (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past it fails with EFBIG): a disk
# that fills up during the session, without privileges.
function(qv_run_limited_session name appdata bytes script)
  find_program(QV_PRLIMIT prlimit REQUIRED)
  # The limit and the ignored signal are set last: a process started through CMake's own runner
  # gets every signal back at its default.
  qv_play_session(${name} "${appdata}" "${script}"
                  "sh;-c;trap '' XFSZ\n exec \"$0\" --fsize=${bytes} env \"$@\";${QV_PRLIMIT}" ${ARGN})
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Plays a session script (written to WORK_DIR/NAME.qvs) with qvhost alone, without the plug-in,
# in WORK_DIR; qvhost must succeed. The transcript is left in `out`.
function(qv_run_host_session name script)
  file(WRITE ${WORK_DIR}/${name}.qvs "${script}")
  execute_process(COMMAND ${QVHOST} --no-plugin run ${WORK_DIR}/${name}.qvs WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: qvhost failed (${rc}): ${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Runs qvhost query with the arguments; checks the exit status and the standard output (lines
# joined by "|"), and that standard error contains `want_err` when it is given.
function(qv_query want_status want_out want_err)
  execute_process(COMMAND ${QVHOST} query ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${out}" out)
  string(REPLACE "\n" "|" out "${out}")
  if(NOT status EQUAL want_status OR NOT out STREQUAL want_out)
    message(FATAL_ERROR "query ${ARGN}: status ${status}, output \"${out}\" (stderr: ${err}); "
                        "wanted status ${want_status}, output \"${want_out}\"")
  endif()
  if(want_err AND NOT err MATCHES "${want_err}")
    message(FATAL_ERROR "query ${ARGN}: stderr \"${err}\" lacks \"${want_err}\"")
  endif()
endfunction()

# Writes at `path` a document of 20,000 empty p elements under one doc, each with an n of its own
# ("0-1" to "199-100"): large enough that a query comparing every p with the ones before it, or
# walking the axes from each, runs for minutes.
function(qv_write_many_p path)
  set(xml "<doc>")
  foreach(hundreds RANGE 0 199)
    set(chunk "")
    foreach(i RANGE 1 100)
      string(APPEND chunk "<p n=\"${hundreds}-${i}\"/>")
    endforeach()
    string(APPEND xml "${chunk}")
  endforeach()
  file(WRITE ${path} "${xml}</doc>\n")
endfunction()

# The document ids the RetrieveFileMatch calls of the transcript `out` answered, in order, into
# the list named `name`; fails unless there are `count` of them.
function(qv_retrieved_ids name count)
  string(REGEX MATCHALL "RetrieveFileMatch---[0-9]+\n[^\n]*answered [0-9]+" matches "${out}")
  set(ids "")
  foreach(match ${matches})
    string(REGEX REPLACE ".*answered " "" id "${match}")
    list(APPEND ids ${id})
  endforeach()
  list(LENGTH ids n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "${count} document ids expected in:\n${out}")
  endif()
  set(${name} ${ids} PARENT_SCOPE)
endfunction()
