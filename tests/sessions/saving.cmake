# Saving as a user sees it: a save the host could not open again is refused with the reason and
# the old file kept; a Save As never replaces a file the user did not save; an entity the user
# did not edit is not written, so a read-only file of one does not stop the save of another.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs the session script `name` (its lines in ARGN); fails unless it exits 0. Its output is
# left in `out`.
function(session name)
  string(REPLACE ";" "\n" lines "${ARGN}")
  file(WRITE ${WORK_DIR}/${name}.qvs "${lines}\n")
  execute_process(COMMAND ${QVHOST} --quiet run ${WORK_DIR}/${name}.qvs WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} session failed (${rc}): ${err}\n${output}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()

# Fails unless the file holds `want`.
function(expect_file path want)
  file(READ ${path} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${path} holds:\n${got}\nwanted:\n${want}")
  endif()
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
expect_file(${WORK_DIR}/deep/d.xml "<d/>\n")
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
expect_file(${WORK_DIR}/book/ch1.xml "${ch1}")
expect_file(${WORK_DIR}/out/ch.xml "unrelated notes\n")
if(EXISTS ${WORK_DIR}/out/main.xml OR EXISTS ${WORK_DIR}/out/ch1.xml)
  message(FATAL_ERROR "the refused Save As wrote into out/")
endif()
file(READ ${WORK_DIR}/book/ch.xml ch)
file(READ ${WORK_DIR}/copy/ch.xml copied)
if(NOT ch MATCHES "status=\"final\"" OR NOT copied MATCHES "status=\"draft\"")
  message(FATAL_ERROR "the edits did not reach the chapters' files:\n${ch}\n${copied}")
endif()
