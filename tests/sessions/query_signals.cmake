# qvhost query as a shell tool ended early: SIGINT (Ctrl-C), SIGTERM and SIGHUP end a long query
# by that signal and a reader that goes away (`| head`) by SIGPIPE, and none of them leaves the
# query's temporary settings folder behind.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/tmp)
include(${SOURCE_DIR}/tests/support/sessions.cmake)
qv_write_many_p(${WORK_DIR}/many.xml)
# Job control (set -m) keeps SIGINT as it is for a background job. Each signal is sent once the
# query's settings folder exists, while the query still runs (most of a minute on 20,000 p: each
# step is walked from each of its contexts once, the n * n / 2 candidates of following::* alone).
file(WRITE ${WORK_DIR}/signals.sh [=[
set -m
Q=$1; W=$2
export TMPDIR=$W/tmp
unset APPDATA
for sig in INT TERM HUP; do
  "$Q" query "$W/many.xml" '//p/following::*/preceding::*/following::p' > "$W/out.txt" 2> "$W/err.txt" &
  pid=$!
  i=0
  while [ -z "$(ls "$TMPDIR")" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done
  sleep 0.3
  kill -$sig $pid
  wait $pid
  echo "$sig $? [$(ls "$TMPDIR")]"
done
"$Q" query "$W/many.xml" //p | head -1 > /dev/null
echo "PIPE ${PIPESTATUS[0]} [$(ls "$TMPDIR")]"
]=])
execute_process(COMMAND bash ${WORK_DIR}/signals.sh ${QVHOST} ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(want "INT 130 []\nTERM 143 []\nHUP 129 []\nPIPE 141 []\n")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "signals should end the query by the signal, leaving nothing behind:\n${out}\n(wanted:\n${want}) ${err}")
endif()
