# What a Node Wizard match and its actions show the user: a match of an attribute names the
# attribute after its element's path (Match First, Match Next, Match All with >> and <<); an
# element match names the element alone. "Delete contents" takes all of an element's content:
# its comments and processing instructions go with its elements and text, or alone where the
# element holds nothing else, and the saved file keeps nothing of them (those outside the
# element stay).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/a.xml [=[
<Doc><sec audience="all" id="s1"><p>one</p></sec><sec id="s2"><p>two</p></sec><sec audience="none"/><!--k1--><v><!--k2--><a>q</a>text<?p2 x?></v><x><!--k3--><?p3 z?></x><?p1 y?></Doc>
]=])
file(WRITE ${WORK_DIR}/shown.qvs [=[
answer alert yes
open a.xml
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard "type 2 //sec/@audience"
dialog qv_DialogNodeWizard "press 48"
dialog qv_DialogNodeWizard "press 49"
dialog qv_DialogNodeWizard "type 2 //sec/@*"
dialog qv_DialogNodeWizard "press 50"
dialog qv_DialogNodeWizard "press 46"
dialog qv_DialogNodeWizard "press 45"
dialog qv_DialogNodeWizard "type 2 //sec[@id]"
dialog qv_DialogNodeWizard "press 48"
dialog qv_DialogNodeWizard "type 2 //*[self::v or self::x]"
dialog qv_DialogNodeWizard "choose 21 \"Delete contents\""
answer alert yes
dialog qv_DialogNodeWizard "press 53"
expect-transcript Element actions: 2 succeeded, 0 failed.
save-as b.xml xml
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -E env APPDATA=${WORK_DIR}/appdata
  ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so run ${WORK_DIR}/shown.qvs
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed (${rc}): ${err}\n${out}")
endif()
string(REGEX MATCHALL "  selected [^\n]*" selected "${out}")
string(REPLACE ";" "|" selected "${selected}")
set(want "  selected /Doc[1]/sec[1]/@audience|  selected /Doc[1]/sec[3]/@audience"
         "|  selected /Doc[1]/sec[1]/@audience|  selected /Doc[1]/sec[1]/@id|  selected /Doc[1]/sec[1]/@audience"
         "|  selected /Doc[1]/sec[1]|  selected /Doc[1]/sec[1]")
string(CONCAT want ${want})
if(NOT selected STREQUAL want)
  message(FATAL_ERROR "the matches shown:\n${selected}\nwanted:\n${want}\n${out}")
endif()
file(READ ${WORK_DIR}/b.xml saved)
if(saved MATCHES "k2|p2|k3|p3" OR NOT saved MATCHES "<!--k1-->" OR NOT saved MATCHES "<\\?p1 y\\?>")
  message(FATAL_ERROR "Delete contents left this:\n${saved}")
endif()
