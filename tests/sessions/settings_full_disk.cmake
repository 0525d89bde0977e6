# Start-up on a disk that fills up (a process whose files cannot grow past a limit): a copy cut
# short never stands as the user's file, a second failed upgrade keeps the first backup of the
# user's scripts, and a settings version that cannot be written is told and keeps the old one, so
# the next start neither takes the user for a new one nor replaces the user's settings.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(settings_path Adobe/FrameMaker/16/OrleMeadow/Quorvane)
set(inert "print transcript\nprint menus\n")

# A settings folder holding these default files and this settings version.
function(settle appdata version)
  set(dir ${appdata}/${settings_path})
  file(MAKE_DIRECTORY ${dir})
  foreach(default ${ARGN})
    configure_file(${BIN_DIR}/${default} ${dir}/${default} COPYONLY)
  endforeach()
  file(WRITE ${dir}/Quorvane.version "${version}")
endfunction()


function(expect_no_temporary dir)
  file(GLOB left ${dir}/*qvwrite~*)
  if(left)
    message(FATAL_ERROR "temporary files left: ${left}")
  endif()
endfunction()

# 1. A copy cut by the full disk is not kept: the scripts document (12,885 bytes) cannot be
#    copied under 8 KB, the user is told why, and the next start copies it whole.
set(a ${WORK_DIR}/cut)
settle(${a} "3\r\n20\r\n" Quorvane_General_Preferences.txt Quorvane_Cond_Mgmt_Settings.fm
       Quorvane_XPath_Favorites.txt Quorvane_NWScript_Doc_Favorites.txt)
qv_run_limited_session(cut_full ${a} 8192 "${inert}" --quiet)
qv_expect("${out}" "A critical error occurred while copying this file")
qv_expect("${out}" "Quorvane_Node_Wizard_Scripts.fm")
qv_expect("${out}" "(File too large)")
qv_expect_not("${out}" "Quorvane_Menu")
if(EXISTS ${a}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm)
  message(FATAL_ERROR "a cut copy of the scripts document was left in place")
endif()
expect_no_temporary(${a}/${settings_path})
qv_expect_file(${a}/${settings_path}/Quorvane.version "3\r\n20\r\n")
qv_run_session(cut_after ${a} "${inert}expect-no-transcript alert\n" --quiet)
qv_expect("${out}" "!Quorvane_Menu_MainDocMenu")
file(READ ${BIN_DIR}/Quorvane_Node_Wizard_Scripts.fm shipped HEX)
file(READ ${a}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm copied HEX)
if(NOT copied STREQUAL shipped)
  message(FATAL_ERROR "the scripts document was not copied whole")
endif()

# 2. An upgrade that fails twice on the full disk: the user's scripts document stays, each
#    attempt backs it up under a name of its own, and the backups are never overwritten.
set(b ${WORK_DIR}/upgrade)
settle(${b} "3\r\n5\r\n" Quorvane_Cond_Mgmt_Settings.fm)
file(WRITE ${b}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm "my scripts")
file(WRITE ${b}/${settings_path}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
set(upgrade "answer alert yes \"initialization notice\"\nanswer alert yes \"initialization warning\"\n${inert}")
foreach(attempt 1 2)
  qv_run_limited_session(upgrade_full_${attempt} ${b} 8192 "${upgrade}" --quiet)
  qv_expect("${out}" "A critical error occurred while copying this file")
  qv_expect_not("${out}" "Quorvane_Menu")
  qv_expect_file(${b}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm "my scripts")
endforeach()
qv_expect("${out}" "Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_2.fm")
qv_expect_file(${b}/${settings_path}/Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm "my scripts")
qv_expect_file(${b}/${settings_path}/Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_2.fm "my scripts")
qv_expect_file(${b}/${settings_path}/Quorvane_General_Preferences__pre_v3.44_backup.txt "STARTUP_LANGUAGE=English\nmine\n")
expect_no_temporary(${b}/${settings_path})
# With room again the upgrade completes; the earlier backups stay as they are.
qv_run_session(upgrade_done ${b} "${upgrade}" --quiet)
qv_expect("${out}" "!Quorvane_Menu_MainDocMenu")
file(READ ${b}/${settings_path}/Quorvane_Node_Wizard_Scripts.fm copied HEX)
if(NOT copied STREQUAL shipped)
  message(FATAL_ERROR "the completed upgrade did not copy the scripts document whole")
endif()
qv_expect_file(${b}/${settings_path}/Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm "my scripts")
qv_expect_file(${b}/${settings_path}/Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_3.fm "my scripts")
file(STRINGS ${b}/${settings_path}/Quorvane.version version)
if(NOT version MATCHES "^3;44;")
  message(FATAL_ERROR "the completed upgrade wrote the settings version ${version}")
endif()

# 3. The settings version cannot be written (no byte fits): the user is told, naming the file,
#    the old version stays whole, and the next start asks nothing and keeps the user's settings.
set(c ${WORK_DIR}/version)
settle(${c} "3\r\n20\r\n" Quorvane_Cond_Mgmt_Settings.fm Quorvane_Node_Wizard_Scripts.fm
       Quorvane_XPath_Favorites.txt Quorvane_NWScript_Doc_Favorites.txt)
file(WRITE ${c}/${settings_path}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
qv_run_limited_session(version_full ${c} 1 "${inert}" --quiet)
qv_expect("${out}" "A critical error occurred while writing the settings version file")
qv_expect("${out}" "Quorvane.version")
qv_expect("${out}" "(File too large)")
qv_expect_file(${c}/${settings_path}/Quorvane.version "3\r\n20\r\n")
expect_no_temporary(${c}/${settings_path})
qv_run_session(version_after ${c} "${inert}expect-no-transcript alert\n" --quiet)
qv_expect("${out}" "!Quorvane_Menu_MainDocMenu")
qv_expect_file(${c}/${settings_path}/Quorvane_General_Preferences.txt "STARTUP_LANGUAGE=English\nmine\n")
file(STRINGS ${c}/${settings_path}/Quorvane.version version)
if(NOT version MATCHES "^3;44;")
  message(FATAL_ERROR "the settings version was not written at the next start: ${version}")
endif()
