# New unique IDs differ from one session to the next: two sessions that give the elements of the
# same document IDs with the Node Wizard's "Set unique ID" each draw IDs of eight letters A to Y,
# and the second session's are not the first's.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
file(WRITE ${WORK_DIR}/a.xml "<?xml version=\"1.0\"?>
<!DOCTYPE doc [<!ELEMENT doc (p*)><!ELEMENT p (#PCDATA)><!ATTLIST p id ID #IMPLIED>]>
<doc><p>one</p><p>two</p><p>three</p></doc>
")
set(ids)
foreach(session first second)
  qv_run_session(${session} ${WORK_DIR}/appdata "answer alert yes
open a.xml
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard \"type 2 //p\"
dialog qv_DialogNodeWizard \"choose 31 \\\"Set unique ID\\\"\"
answer alert yes
dialog qv_DialogNodeWizard \"press 53\"
expect-transcript Attribute actions: 3 succeeded, 0 failed.
print tree
")
  string(REGEX MATCHALL "id=\"?[A-Z]+" found "${out}")
  list(LENGTH found n)
  if(NOT n EQUAL 3)
    message(FATAL_ERROR "${session}: expected three new IDs in the tree:\n${out}")
  endif()
  foreach(id ${found})
    if(NOT id MATCHES "^id=\"?[A-Y][A-Y][A-Y][A-Y][A-Y][A-Y][A-Y][A-Y]$")
      message(FATAL_ERROR "${session}: ${id} is not eight letters A to Y:\n${out}")
    endif()
  endforeach()
  list(APPEND ids ${found})
  set(${session}_out "${out}")
endforeach()
list(SUBLIST ids 0 3 first_ids)
list(SUBLIST ids 3 3 second_ids)
foreach(id ${second_ids})
  list(FIND first_ids ${id} at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the second session drew ${id} again:\n${first_out}\n${second_out}")
  endif()
endforeach()
