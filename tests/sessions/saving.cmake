# Saving as a user sees it: a save the host could not open again is refused with the reason and
# the old file kept; a Save As never replaces a file the user did not save; an entity the user
# did not edit is not written, so a read-only file of one does not stop the save of another; a
# file-size limit fails a save as a full disk does; the longest legal file names save.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)

# Runs the session script `name` (its lines in ARGN), through the program `session_launcher`
# names when it is set; fails unless it exits 0. Its output is left in `out`.
function(session name)
  string(REPLACE ";" "\n" lines "${ARGN}")
  file(WRITE ${WORK_DIR}/${name}.qvs "${lines}\n")
  execute_process(COMMAND ${session_launcher} ${QVHOST} --quiet run ${WORK_DIR}/${name}.qvs WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} session failed (${rc}): ${err}\n${output}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()

# Elements nested past what the reader takes, built by inserts: the save says so and keeps the
# file; one level less saves and opens again.
file(WRITE ${WORK_DIR}/deep/d.xml "<d/>\n")
set(inserts "")
foreach(i RANGE 1 257)
  list(APPEND inserts "insert d")
endforeach()
session(deep "open deep/d.xml" "select /d" ${inserts} "try save"
        "expect-transcript the elements are nested more than 256 deep: the host could not open the file again"
        "try save-as deep/d.fm"
        "expect-transcript the elements are nested more than 256 deep in the file of the native format")
qv_expect_file(${WORK_DIR}/deep/d.xml "<d/>\n")
if(EXISTS ${WORK_DIR}/deep/d.fm)
  message(FATAL_ERROR "a native file the host could not open was written")
endif()
list(REMOVE_AT inserts 0)
session(deep_enough "open deep/d.xml" "select /d" ${inserts} "save" "close" "open deep/d.xml"
        "expect-document d.xml")

# A book whose chapters are entity files: the first chapter's file is read-only and written in
# its own way (the writer would write it otherwise), the second is edited.
file(WRITE ${WORK_DIR}/book/main.xml [=[
<!DOCTYPE book [
  <!ENTITY ch1 SYSTEM "ch1.xml">
  <!ENTITY ch SYSTEM "ch.xml">
]>
<book>&ch1;&ch;</book>
]=])
set(ch1 "<chapter id='c1'>\n   <para>One</para></chapter>\n")
file(WRITE ${WORK_DIR}/book/ch1.xml "${ch1}")
file(CHMOD ${WORK_DIR}/book/ch1.xml PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
file(WRITE ${WORK_DIR}/book/ch.xml "<chapter id=\"c2\"><para>Two</para></chapter>\n")
# A Save As into another folder where a file of an entity's name lies already, not the entity's:
# refused, naming it; nothing is written there. Into a new folder it goes, and the saved copy
# then saves in place.
file(WRITE ${WORK_DIR}/out/ch.xml "unrelated notes\n")
file(MAKE_DIRECTORY ${WORK_DIR}/copy)
session(book "open book/main.xml" "select /book/chapter[2]" "set-attribute status final" "save"
        "try save-as out/main.xml"
        "expect-transcript the entity \"ch\" would be written to"
        "expect-transcript out\\ch.xml\", a file that is not the entity's: it is not replaced"
        "save-as copy/main.xml" "select /book/chapter[2]" "set-attribute status draft" "save")
qv_expect_file(${WORK_DIR}/book/ch1.xml "${ch1}")
qv_expect_file(${WORK_DIR}/out/ch.xml "unrelated notes\n")
if(EXISTS ${WORK_DIR}/out/main.xml OR EXISTS ${WORK_DIR}/out/ch1.xml)
  message(FATAL_ERROR "the refused Save As wrote into out/")
endif()
file(READ ${WORK_DIR}/book/ch.xml ch)
file(READ ${WORK_DIR}/copy/ch.xml copied)
if(NOT ch MATCHES "status=\"final\"" OR NOT copied MATCHES "status=\"draft\"")
  message(FATAL_ERROR "the edits did not reach the chapters' files:\n${ch}\n${copied}")
endif()

# A file-size limit (ulimit -f) with SIGXFSZ at its default, as a shell leaves it: a save past the
# limit fails as on a full disk, the old file kept and no temporary file left; a Save As so
# refused leaves none of the folders it made for an entity's file; the session goes on, its
# documents open, and saves what fits.
find_program(QV_PRLIMIT prlimit REQUIRED)
set(para "<para>A paragraph long enough to fill the file quickly.</para>\n")
string(REPEAT "${para}" 3000 paras)
set(big "<!DOCTYPE book [<!ENTITY ch SYSTEM \"parts/ch.xml\">]>\n<book>&ch;\n${paras}</book>\n")
file(WRITE ${WORK_DIR}/limit/big.xml "${big}")
file(WRITE ${WORK_DIR}/limit/parts/ch.xml "<chapter><para>Chapter</para></chapter>\n")
file(WRITE ${WORK_DIR}/limit/small.xml "<doc><p>small</p></doc>\n")
set(session_launcher ${QV_PRLIMIT} --fsize=100000)
session(file_size_limit "open limit/big.xml" "select /book/chapter" "set-attribute status final"
        "try save" "expect-transcript cannot save" "expect-transcript File too large"
        "try save-as limit/new/deeper/big.xml" "expect-transcript File too large"
        "open limit/small.xml" "select /doc/p" "set-attribute status final" "save"
        "expect-document big.xml")
unset(session_launcher)
qv_expect_file(${WORK_DIR}/limit/big.xml "${big}")
qv_expect_file(${WORK_DIR}/limit/parts/ch.xml "<chapter><para>Chapter</para></chapter>\n")
qv_expect_in_file(${WORK_DIR}/limit/small.xml "<p status=\"final\">small</p>")
file(GLOB_RECURSE left RELATIVE ${WORK_DIR}/limit ${WORK_DIR}/limit/*)
list(SORT left)
if(NOT left STREQUAL "big.xml;parts/ch.xml;small.xml" OR EXISTS ${WORK_DIR}/limit/new)
  message(FATAL_ERROR "the refused saves left files or folders behind: ${left}")
endif()

# File names of up to 255 bytes (the longest the file system takes; one of two-byte characters
# too) save as any other, again in place, and into a file with a second hard link.
string(REPEAT "n" 251 ascii)
string(REPEAT "é" 120 accented)
foreach(name "${ascii}.xml" "${accented}0123456789a.xml")
  file(REMOVE_RECURSE ${WORK_DIR}/long)
  file(WRITE ${WORK_DIR}/long/source.xml "<doc><p>text</p></doc>\n")
  session(long_name "open long/source.xml" "save-as \"long/${name}\"" "select /doc/p"
          "set-attribute n 1" "save")
  qv_expect_in_file(${WORK_DIR}/long/${name} "<p n=\"1\">text</p>")
  file(CREATE_LINK ${WORK_DIR}/long/${name} ${WORK_DIR}/long/second.xml)
  session(long_name_linked "open \"long/${name}\"" "select /doc/p" "set-attribute n 2" "save")
  qv_expect_in_file(${WORK_DIR}/long/second.xml "<p n=\"2\">text</p>")
  file(GLOB left RELATIVE ${WORK_DIR}/long ${WORK_DIR}/long/*)
  list(LENGTH left count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "the saves of a long name left files behind: ${left}")
  endif()
endforeach()

# Two qvhost processes saving one file with two hard links over and over, while a third opens it
# again and again: every open reads a whole file, every save says it saved, and the file ends with
# one save's content whole under both names.
file(REMOVE_RECURSE ${WORK_DIR}/linked)
foreach(letter A B)
  set(body "")
  foreach(i RANGE 1 3000)
    string(APPEND body "<p>${letter} ${i}</p>\n")
  endforeach()
  string(REPEAT "${body}" 8 body)
  file(WRITE ${WORK_DIR}/linked/${letter}.xml "<doc>\n${body}</doc>\n")
  set(lines "open linked/${letter}.xml" "save-as linked/target.xml")
  foreach(round RANGE 1 8)
    list(APPEND lines "select /doc/p[1]" "set-attribute round ${round}" "save")
  endforeach()
  string(REPLACE ";" "\n" lines "${lines}")
  file(WRITE ${WORK_DIR}/save_${letter}.qvs "${lines}\n")
endforeach()
set(lines "")
foreach(round RANGE 1 12)
  list(APPEND lines "open linked/target.xml" "close")
endforeach()
string(REPLACE ";" "\n" lines "${lines}")
file(WRITE ${WORK_DIR}/reader.qvs "${lines}\n")
file(WRITE ${WORK_DIR}/linked/target.xml "<doc><p>first</p></doc>\n")
file(CREATE_LINK ${WORK_DIR}/linked/target.xml ${WORK_DIR}/linked/second.xml)
execute_process(COMMAND ${QVHOST} --quiet run ${WORK_DIR}/save_A.qvs
                COMMAND ${QVHOST} --quiet run ${WORK_DIR}/save_B.qvs
                COMMAND ${QVHOST} --quiet run ${WORK_DIR}/reader.qvs
                WORKING_DIRECTORY ${WORK_DIR} RESULTS_VARIABLE codes OUTPUT_VARIABLE output ERROR_VARIABLE err)
if(NOT codes STREQUAL "0;0;0")
  message(FATAL_ERROR "the sessions at once failed (${codes}): ${err}\n${output}")
endif()
file(READ ${WORK_DIR}/linked/target.xml end)
file(READ ${WORK_DIR}/linked/second.xml second)
string(REGEX MATCHALL "<p[^>]*>A " as "${end}")
string(REGEX MATCHALL "<p[^>]*>B " bs "${end}")
list(LENGTH as a)
list(LENGTH bs b)
if(NOT end STREQUAL second OR NOT (a EQUAL 24000 AND b EQUAL 0 OR a EQUAL 0 AND b EQUAL 24000)
   OR NOT end MATCHES "round=\"8\"")
  message(FATAL_ERROR "the file is torn (${a} paragraphs of A, ${b} of B)")
endif()
file(GLOB left RELATIVE ${WORK_DIR}/linked ${WORK_DIR}/linked/*)
if(NOT left STREQUAL "A.xml;B.xml;second.xml;target.xml")
  message(FATAL_ERROR "the saves left files behind: ${left}")
endif()
