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

# A signal that comes while the plug-in is still filling the settings folder: the folder goes only
# once nothing can write into it any more. A preloaded library makes each removal of a folder
# slow, so that a query still filling the folder while it is removed would leave part of it.
file(WRITE ${WORK_DIR}/small.xml "<doc><p/></doc>\n")
file(WRITE ${WORK_DIR}/filling.sh [=[
Q=$1; W=$2; P=$3
export TMPDIR=$W/tmp
unset APPDATA
for i in $(seq 1 20); do
  LD_PRELOAD=$P ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    "$Q" query "$W/small.xml" //p > /dev/null 2> "$W/err.txt" &
  pid=$!
  until set -- "$TMPDIR"/*/Adobe/*/*/*/Quorvane; [ -d "$1" ] || ! kill -0 $pid 2> /dev/null; do :; done
  kill -TERM $pid 2> /dev/null
  wait $pid
  status=$?
  left=$(ls "$TMPDIR")
  if [ -n "$left" ] || { [ $status != 143 ] && [ $status != 0 ]; }; then
    echo "run $i: status $status, left [$left]: $(cat "$W/err.txt")"
    exit 1
  fi
done
]=])
execute_process(COMMAND bash ${WORK_DIR}/filling.sh ${QVHOST} ${WORK_DIR} ${BIN_DIR}/qv_slow_folder_removal.so
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a signal while the settings folder was filled left it behind:\n${out}${err}")
endif()
