# Start-up keeps the user's settings files as a user would expect: an upgrade asks before it
# replaces anything and then says which files it kept and where; a read-only settings file or
# settings version is never replaced; the settings version keeps its hard links (and owner) and a
# temporary file left by a killed write goes; a file the user may not read is left and named; a
# start-up language without its strings file is told once.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(settings_path Adobe/FrameMaker/16/OrleMeadow/Quorvane)
set(inert "print transcript\nprint menus\n")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)

# A settings folder of an older version (3.5) holding the user's own edited files.
function(older appdata)
  set(dir ${appdata}/${settings_path})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/Quorvane.version "3\r\n5\r\n")
  file(WRITE ${dir}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
  file(WRITE ${dir}/Quorvane_Cond_Mgmt_Settings.fm "my conditions")
  file(WRITE ${dir}/Quorvane_Node_Wizard_Scripts.fm "my scripts")
endfunction()


function(count_in text what var)
  string(REPLACE "${what}" "\n@@@\n" marked "${text}")
  string(REGEX MATCHALL "\n@@@\n" found "${marked}")
  list(LENGTH found n)
  set(${var} ${n} PARENT_SCOPE)
endfunction()

# The user's files of that folder, each as it was, with no backup beside them.
function(expect_untouched dir)
  qv_expect_file(${dir}/${settings_path}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
  qv_expect_file(${dir}/${settings_path}/Quorvane_Cond_Mgmt_Settings.fm "my conditions")
  qv_expect_file(${dir}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm "my scripts")
  qv_expect_file(${dir}/${settings_path}/Quorvane.version "3\r\n5\r\n")
  file(GLOB backups ${dir}/${settings_path}/*backup*)
  if(backups)
    message(FATAL_ERROR "${dir}: backups made though nothing was replaced: ${backups}")
  endif()
endfunction()

# 1. An upgrade declined at the scripts question: nothing of the user's was replaced or copied.
set(a ${WORK_DIR}/declined)
older(${a})
qv_run_session(declined ${a}
  "answer alert yes \"initialization notice\"\nanswer alert no \"initialization warning\"\n${inert}" --quiet)
qv_expect("${out}" "Quorvane initialization warning!")
qv_expect_not("${out}" "Quorvane_Menu")
expect_untouched(${a})

# 2. The same upgrade accepted: each file is kept before it is replaced, and the start says once
#    which files were kept, and where. Run by the superuser over another user's settings folder,
#    the backups stay that user's.
if(uid STREQUAL "0")
  execute_process(COMMAND chown -R 65534:65534 ${a}/${settings_path})
endif()
qv_run_session(accepted ${a}
  "answer alert yes \"initialization notice\"\nanswer alert yes \"initialization warning\"\n${inert}" --quiet)
qv_expect("${out}" "!Quorvane_Menu_MainDocMenu")
string(REPLACE "/" "\\" win_folder "Z:${a}/${settings_path}")
qv_expect("${out}" "Your own files were kept first, in your settings folder:\n\n${win_folder}")
qv_expect("${out}" "Quorvane_General_Preferences.txt\n    kept as Quorvane_General_Preferences__pre_v3.44_backup.txt")
qv_expect("${out}" "Quorvane_Cond_Mgmt_Settings.fm\n    kept as Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm")
qv_expect("${out}" "Quorvane_Node_Wizard_Scripts.fm\n    kept as Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm")
count_in("${out}" "Your own files were kept first" n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the kept files were told ${n} times:\n${out}")
endif()
qv_expect_file(${a}/${settings_path}/Quorvane_General_Preferences__pre_v3.44_backup.txt "STARTUP_LANGUAGE=English\nmine\n")
qv_expect_file(${a}/${settings_path}/Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm "my conditions")
qv_expect_file(${a}/${settings_path}/Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm "my scripts")
if(uid STREQUAL "0")
  file(GLOB backups ${a}/${settings_path}/*backup*)
  foreach(backup ${backups})
    execute_process(COMMAND stat -c %u:%g ${backup} OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT owner STREQUAL "65534:65534")
      message(FATAL_ERROR "the backup ${backup} is owned by ${owner}, not by the owner of the file it keeps")
    endif()
  endforeach()
endif()
# The next start tells nothing again.
qv_run_session(after_upgrade ${a} "${inert}expect-no-transcript alert\n" --quiet)

# 3. A read-only preferences file, or a read-only settings version, is not replaced by an upgrade
#    (whoever runs it): before it asks anything the upgrade names the file and the cause (the copy
#    or the version message) and stops, so none of the user's files is backed up or replaced, and
#    a later start makes no further backups.
set(b ${WORK_DIR}/readonly)
older(${b})
file(CHMOD ${b}/${settings_path}/Quorvane_General_Preferences.txt PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
qv_run_session(readonly_preferences ${b} "${inert}" --quiet)
qv_expect("${out}" "A critical error occurred while copying this file")
qv_expect("${out}" "Quorvane_General_Preferences.txt\n\nThe plugin may malfunction.\n\n(the file is read-only)")
qv_expect_not("${out}" "Quorvane initialization notice!")
qv_expect_not("${out}" "Quorvane_Menu")
expect_untouched(${b})
set(b2 ${WORK_DIR}/readonly_version_upgrade)
older(${b2})
file(CHMOD ${b2}/${settings_path}/Quorvane.version PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
foreach(attempt 1 2)
  qv_run_session(readonly_version_upgrade_${attempt} ${b2} "${inert}" --quiet)
  qv_expect("${out}" "A critical error occurred while writing the settings version file")
  qv_expect("${out}" "Quorvane.version\n\nThe plugin will not start until this file can be written.\n\n(the file is read-only)")
  qv_expect_not("${out}" "Quorvane initialization notice!")
  qv_expect_not("${out}" "Quorvane_Menu")
  expect_untouched(${b2})
endforeach()
file(CHMOD ${b2}/${settings_path}/Quorvane.version PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# 4. A read-only settings version is not rewritten: named with its cause, kept as it was.
set(c ${WORK_DIR}/readonly_version)
qv_settle(${c} "STARTUP_LANGUAGE=English\n")
file(WRITE ${c}/${settings_path}/Quorvane.version "3\r\n20\r\n")
file(CHMOD ${c}/${settings_path}/Quorvane.version PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
qv_run_session(readonly_version ${c} "${inert}" --quiet)
qv_expect("${out}" "A critical error occurred while writing the settings version file")
qv_expect("${out}" "(the file is read-only)")
qv_expect_file(${c}/${settings_path}/Quorvane.version "3\r\n20\r\n")
file(CHMOD ${c}/${settings_path}/Quorvane.version PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# 5. The settings version written again keeps its other hard link (and, where the tests may give
#    it to another user, its owner); a temporary file a killed write left beside it goes.
file(CREATE_LINK ${c}/${settings_path}/Quorvane.version ${WORK_DIR}/version_link)
file(WRITE ${c}/${settings_path}/Quorvane.version.qvwrite~99999999.1 "3\r\n4")
if(uid STREQUAL "0")
  execute_process(COMMAND chown 65534:65534 ${c}/${settings_path}/Quorvane.version)
endif()
qv_run_session(linked_version ${c} "${inert}expect-no-transcript critical error\n" --quiet)
qv_expect("${out}" "!Quorvane_Menu_MainDocMenu")
qv_expect_file(${WORK_DIR}/version_link "3\r\n44\r\n  \r\n**WARNING! Do not modify this file!\r\n")
if(EXISTS ${c}/${settings_path}/Quorvane.version.qvwrite~99999999.1)
  message(FATAL_ERROR "the temporary file of a killed write was left")
endif()
if(uid STREQUAL "0")
  execute_process(COMMAND stat -c %u ${c}/${settings_path}/Quorvane.version OUTPUT_VARIABLE owner
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT owner STREQUAL "65534")
    message(FATAL_ERROR "the settings version changed its owner to ${owner}")
  endif()
endif()

# 6. A preferences file the user may not read (where permissions bind: not for the superuser,
#    whose case the test program covers) is left as it is and named, at every start. (A file of
#    mode 000 is changed with chmod: CMake takes a file it cannot read for one that is not there.)
if(NOT uid STREQUAL "0")
  set(d ${WORK_DIR}/unreadable)
  qv_settle(${d} "STARTUP_LANGUAGE=English\nmine\n")
  execute_process(COMMAND chmod 000 ${d}/${settings_path}/Quorvane_General_Preferences.txt)
  qv_run_session(unreadable ${d} "${inert}" --quiet)
  execute_process(COMMAND chmod 600 ${d}/${settings_path}/Quorvane_General_Preferences.txt)
  qv_expect("${out}" "This settings file is there but could not be read")
  qv_expect("${out}" "Quorvane_General_Preferences.txt")
  qv_expect_file(${d}/${settings_path}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
endif()

# 7. A start-up language whose strings file is missing is told once, naming the file looked for.
set(e ${WORK_DIR}/language)
qv_settle(${e} "STARTUP_LANGUAGE=Klingon\nQVRN_MENU_LOCATION=MAIN\n")
qv_run_session(no_strings ${e} "${inert}" --quiet)
qv_expect("${out}" "The general strings file of the start-up language \"Klingon\" was not found.")
qv_expect("${out}" "Quorvane_Strings_General_Klingon.fm")
qv_expect("${out}" "Menus and dialogs are shown with their English texts instead")
count_in("${out}" "was not found. The plugin looked" n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the missing strings file was told ${n} times:\n${out}")
endif()

# 8. A favorites file the user may not read (where permissions bind; the test program covers the
#    superuser) is never written over by the Quick Finder's Add nor by opening the scripts palette,
#    which would write what read as empty: each write is refused and told once, the files stay.
if(NOT uid STREQUAL "0")
  set(f ${WORK_DIR}/unreadable_favorites)
  qv_settle(${f} "STARTUP_LANGUAGE=English\n")
  foreach(name Quorvane_XPath_Favorites.txt Quorvane_NWScript_Doc_Favorites.txt)
    file(WRITE ${f}/${settings_path}/${name} "mine\r\n")
    execute_process(COMMAND chmod 000 ${f}/${settings_path}/${name})
  endforeach()
  qv_run_session(unreadable_favorites ${f} "open ${SOURCE_DIR}/samples/sample.xml
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard \"type 2 //para\"
dialog qv_DialogNodeWizard \"press 6\"
dialog qv_DialogXPathQuickFinder \"press 16\"
dialog qv_DialogXPathQuickFinder \"press 16\"
command Quorvane_Cmd_Node_Wizard_Scripts
expect-transcript [qv_DialogNWScripts]
print transcript
" --quiet)
  foreach(name Quorvane_XPath_Favorites.txt Quorvane_NWScript_Doc_Favorites.txt)
    execute_process(COMMAND chmod 600 ${f}/${settings_path}/${name})
    qv_expect_file(${f}/${settings_path}/${name} "mine\r\n")
    string(REPLACE "/" "\\" win_file "Z:${f}/${settings_path}/${name}")
    qv_expect("${out}" "the list was not saved and the file was left as it is:\n\n${win_file}")
  endforeach()
  count_in("${out}" "the list was not saved" n)
  if(NOT n EQUAL 2)
    message(FATAL_ERROR "the refused favorites writes were told ${n} times, not once a file:\n${out}")
  endif()
endif()
