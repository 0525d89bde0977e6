// The settings folder at start-up: a first start, an upgrade from an older or a current settings
// version, the scripts document's backup, copies that fail, settings kept in the plug-in's folder,
// a preferences file named elsewhere, and the plug-in left inert when it cannot run.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include <unistd.h>

#include "lib/host/system_services.h"
#include "lib/run_state.h"
#include "lib/shell_records.h"
#include "lib/state/settings_files.h"
#include "nodewizard/history.h"
#include "nodewizard/scripts_palette.h"
#include "shell_fixture.h"

namespace {

using shelltest::ReadFile;
using shelltest::ShellTest;
using shelltest::WriteFile;
namespace fs = std::filesystem;

constexpr const char *kNotice = "Quorvane initialization notice!";
constexpr const char *kOverwrite = "Quorvane initialization warning!";

class Settings : public ShellTest {
protected:
    fs::path File(const char *name) const { return SettingsFolder() / name; }
    std::string StoredVersion() const { return ReadFile(File("Quorvane.version")); }
};

TEST_F(Settings, FirstStartAsksThenCopiesEveryDefault) {
    AnswerAlert("yes");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown(kNotice));
    EXPECT_TRUE(Live());
    for (const char *name : shelltest::kDefaultFiles)
        EXPECT_EQ(ReadFile(File(name)), ReadFile(root / "plugin" / name)) << name;
    EXPECT_EQ(StoredVersion(), "3\r\n44\r\n  \r\n**WARNING! Do not modify this file!\r\n");
    EXPECT_EQ(PluginGlobals.settingsLocation, 2);
    EXPECT_EQ(SettingsFiles.generalPreferences,
              qv::sys::WindowsPath(File("Quorvane_General_Preferences.txt").string()));
    EXPECT_EQ(SettingsFiles.reportTemplate, qv::sys::WindowsPath((root / "plugin").string()) + "\\Quorvane_Report_Template.fm");
}

TEST_F(Settings, VersionsDecideWhatIsAskedCopiedAndWritten) {
    struct Row {
        const char *stored;  // the version file's text; nullptr: none
        bool notice;
        bool preferencesReplaced;
        const char *afterwards;  // the version file's first two lines afterwards
    };
    const Row rows[] = {
        {"3\r\n20\r\n", false, false, "3\r\n44\r\n"},
        {"3\r\n44\r\nmine\r\n", false, false, "3\r\n44\r\nmine"},
        {"3\r\n", true, true, "3\r\n44\r\n"},
        {"2\r\n99\r\n", true, true, "3\r\n44\r\n"},
    };
    for (const Row &r : rows) {
        TearDown();
        SetUp();
        WriteFile(File("Quorvane.version"), r.stored);
        WriteFile(File("Quorvane_General_Preferences.txt"), "MAX_XPATH_MATCHES=3000\nmine\n");
        if (r.notice) AnswerAlert("yes");
        ASSERT_TRUE(Start());
        EXPECT_EQ(Shown(kNotice), r.notice) << r.stored;
        EXPECT_TRUE(Live()) << r.stored;
        bool replaced = ReadFile(File("Quorvane_General_Preferences.txt")).find("mine") == std::string::npos;
        EXPECT_EQ(replaced, r.preferencesReplaced) << r.stored;
        // A user's file is replaced only with a backup of it beside it.
        EXPECT_EQ(fs::exists(File("Quorvane_General_Preferences__pre_v3.44_backup.txt")), r.preferencesReplaced);
        if (r.preferencesReplaced) {
            EXPECT_EQ(ReadFile(File("Quorvane_General_Preferences__pre_v3.44_backup.txt")), "MAX_XPATH_MATCHES=3000\nmine\n");
        }
        EXPECT_EQ(StoredVersion().rfind(r.afterwards, 0), 0u) << r.stored << ": " << StoredVersion();
        EXPECT_TRUE(fs::exists(File("Quorvane_Node_Wizard_Scripts.fm"))) << r.stored;  // missing ones come
    }
}

// The user's scripts document is backed up before an upgrade replaces it; a document only its
// owner may read stays so, in its place and in its backup.
TEST_F(Settings, AnUpgradeBacksUpTheScriptsDocumentBeforeReplacingIt) {
    WriteFile(File("Quorvane.version"), "3\r\n5\r\n");
    WriteFile(File("Quorvane_Node_Wizard_Scripts.fm"), "my scripts");
    ::chmod(File("Quorvane_Node_Wizard_Scripts.fm").c_str(), 0600);
    AnswerAlert("yes");
    AnswerAlert("yes");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown(kOverwrite));
    EXPECT_EQ(ReadFile(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm")), "my scripts");
    EXPECT_EQ(ReadFile(File("Quorvane_Node_Wizard_Scripts.fm")),
              ReadFile(root / "plugin" / "Quorvane_Node_Wizard_Scripts.fm"));
    for (const char *name : {"Quorvane_Node_Wizard_Scripts.fm", "Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm"}) {
        struct stat st;
        ASSERT_EQ(::stat(File(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    EXPECT_TRUE(Live());
}

TEST_F(Settings, WithoutABackupTheUsersFilesStayAndTheUpgradeIsOfferedAgain) {
    struct Row {
        const char *file;    // the user's own file
        const char *backup;  // its backup, which the full disk stops
    };
    const Row rows[] = {
        {"Quorvane_Node_Wizard_Scripts.fm", "Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm"},
        {"Quorvane_General_Preferences.txt", "Quorvane_General_Preferences__pre_v3.44_backup.txt"},
        {"Quorvane_Cond_Mgmt_Settings.fm", "Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm"},
    };
    for (const Row &r : rows) {
        TearDown();
        SetUp();
        WriteFile(File("Quorvane.version"), "3\r\n5\r\n");
        WriteFile(File(r.file), "mine");
        qv::sys::FailNextWriteForTest(r.backup, ENOSPC);
        AnswerAlert("yes");
        AnswerAlert("yes");
        ASSERT_TRUE(Start());
        EXPECT_TRUE(Shown("A critical error occurred while attempting to create the backup")) << r.file;
        EXPECT_TRUE(Shown("(No space left on device)")) << r.file;
        EXPECT_EQ(ReadFile(File(r.file)), "mine") << r.file;
        EXPECT_FALSE(fs::exists(File(r.backup))) << r.file;
        EXPECT_EQ(StoredVersion(), "3\r\n5\r\n") << r.file;
        EXPECT_TRUE(Live()) << r.file;
        qv::sys::FailNextWriteForTest("", 0);
    }
}

// A backup of an earlier attempt is never overwritten: the next one takes the next free name,
// and the question names it.
TEST_F(Settings, AnEarlierBackupIsNeverOverwritten) {
    WriteFile(File("Quorvane.version"), "3\r\n5\r\n");
    WriteFile(File("Quorvane_Node_Wizard_Scripts.fm"), "shipped after a failed upgrade");
    WriteFile(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm"), "my scripts");
    fs::create_directories(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_2.fm"));  // taken too
    AnswerAlert("yes");
    AnswerAlert("yes");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_3.fm"));
    EXPECT_EQ(ReadFile(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm")), "my scripts");
    EXPECT_EQ(ReadFile(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup_3.fm")), "shipped after a failed upgrade");
    EXPECT_TRUE(Live());
}

// A settings version that cannot be written keeps the old one whole, is told with its cause,
// and the start counts as failed.
TEST_F(Settings, AVersionThatCannotBeWrittenIsToldAndKeepsTheOldOne) {
    Settle("");
    WriteFile(File("Quorvane.version"), "3\r\n20\r\n");
    qv::sys::FailNextWriteForTest("Quorvane.version", ENOSPC);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown("A critical error occurred while writing the settings version file"));
    EXPECT_TRUE(Shown("(No space left on device)"));
    EXPECT_EQ(StoredVersion(), "3\r\n20\r\n");
    EXPECT_FALSE(Live());
    qv::sys::FailNextWriteForTest("", 0);
}

// A settings file the user may not read (another user's, mode 600) is there all the same: it is
// left as it is and named, at an ordinary start as at an upgrade, and never backed up or
// replaced. The settings files make the start fail, as a failed copy does; the favorites only
// are named. Permissions where they bind; for the superuser, the read check fails as it would.
TEST_F(Settings, AFileThatCannotBeReadIsLeftAsItIsAndNamed) {
    struct Row {
        const char *file;
        bool startFails;
    };
    const Row rows[] = {
        {"Quorvane_General_Preferences.txt", true}, {"Quorvane_Cond_Mgmt_Settings.fm", true},
        {"Quorvane_Node_Wizard_Scripts.fm", true},  {"Quorvane_XPath_Favorites.txt", false},
        {"Quorvane_NWScript_Doc_Favorites.txt", false},
    };
    for (const char *version : {"3\r\n44\r\n", "3\r\n5\r\n"}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(r.file) + " at version " + version);
            TearDown();
            SetUp();
            Settle("");
            WriteFile(File("Quorvane.version"), version);
            WriteFile(File(r.file), "mine");
            ::chmod(File(r.file).c_str(), 0600);
            if (::geteuid() == 0) qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, r.file, EACCES);
            else ::chmod(File(r.file).c_str(), 0);
            AnswerAlert("yes");
            AnswerAlert("yes");
            ASSERT_TRUE(Start());
            qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "", 0);
            ::chmod(File(r.file).c_str(), 0600);
            EXPECT_TRUE(Shown("This settings file is there but could not be read"));
            EXPECT_TRUE(Shown(qv::sys::WindowsPath(File(r.file).string())));
            EXPECT_TRUE(Shown("(Permission denied)"));
            EXPECT_EQ(ReadFile(File(r.file)), "mine");
            for (const auto &e : fs::directory_iterator(SettingsFolder()))
                EXPECT_EQ(ReadFile(e.path()) == "mine", e.path().filename() == r.file) << e.path();  // no copy of it
            EXPECT_EQ(Live(), !r.startFails);
            if (r.startFails) {
                EXPECT_EQ(StoredVersion(), version);  // a failed upgrade is offered again
            }
        }
    }
}

// A favorites file that is there but that the user may not read reads as empty, so what an Add, a
// Manage or the scripts palette's opening would write is not what the file holds: the write is
// refused and the file left as it was, and the user is told once, however often it is tried. A
// file that can be read again is written as before. Permissions where they bind; for the
// superuser, the read check fails as it would.
TEST_F(Settings, AFavoritesFileThatCannotBeReadIsNeverWrittenOver) {
    struct Row {
        const char *file;
        std::function<void()> write;
        const char *readableAfterwards;  // the file after one more write once it can be read
    };
    const Row rows[] = {
        {"Quorvane_XPath_Favorites.txt", [] { om_NWAddFavorite("//new"); }, "//new\r\nmine\r\n"},
        {"Quorvane_XPath_Favorites.txt",
         [] {
             host::QueueDialogActions("om_DialogStringsListEditor_Wide", {"press 8"});
             om_NWManageFavorites();
         },
         "mine\r\n"},
        {"Quorvane_NWScript_Doc_Favorites.txt", [] { om_NWSOpenPalette(0); }, "mine\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.file);
        TearDown();
        SetUp();
        om_ResetPluginState();  // each row a new session
        Settle("");
        WriteFile(File(r.file), "mine\r\n");
        ::chmod(File(r.file).c_str(), 0600);
        if (::geteuid() == 0) qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, r.file, EACCES);
        else ::chmod(File(r.file).c_str(), 0);
        ASSERT_TRUE(Start());
        host::ClearTranscript();  // the start named it
        r.write();
        r.write();
        qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "", 0);
        ::chmod(File(r.file).c_str(), 0600);
        EXPECT_EQ(ReadFile(File(r.file)), "mine\r\n");
        std::string told = Transcript();
        const std::string refused = "could not be read, so the list was not saved";
        size_t at = told.find(refused);
        ASSERT_NE(at, std::string::npos) << told;
        EXPECT_EQ(told.find(refused, at + 1), std::string::npos) << told;  // once
        EXPECT_TRUE(Shown(qv::sys::WindowsPath(File(r.file).string())));
        EXPECT_TRUE(Shown("(Permission denied)"));
        r.write();
        EXPECT_EQ(ReadFile(File(r.file)), r.readableAfterwards);
    }
}

// A start killed while it copied the settings version into a hard-linked file left the file
// torn, with the whole new content in its journal: the next start finishes that copy before it
// reads the version, so it neither takes the torn text for an old version nor offers an upgrade.
TEST_F(Settings, AVersionCopyStoppedMidwayIsFinishedBeforeItIsRead) {
    Settle("");
    const std::string version = StoredVersion();
    WriteFile(File("Quorvane.version"), "3\r\n4");  // 3.4: older than 3.10
    fs::create_hard_link(File("Quorvane.version"), root / "linked.version");
    struct stat st;
    ASSERT_EQ(::stat(File("Quorvane.version").c_str(), &st), 0);
    const std::string journal = "Quorvane.version.qvcopy~99999999." + std::to_string(st.st_dev) + "." +
                                std::to_string(st.st_ino);
    WriteFile(File(journal.c_str()), version);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Shown(kNotice));
    EXPECT_TRUE(Live());
    EXPECT_EQ(StoredVersion(), version);
    EXPECT_EQ(ReadFile(root / "linked.version"), version);
    EXPECT_FALSE(fs::exists(File(journal.c_str())));
}

// A preferences file used where it is (settings kept in the plug-in's folder, or a file named
// elsewhere) that is there but cannot be read is named, not taken silently for the defaults.
TEST_F(Settings, AnUnreadablePreferencesFileUsedInPlaceIsNamed) {
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "elsewhere");
        TearDown();
        SetUp();
        fs::path plugin = PluginFolder();
        fs::path prefs = inside ? plugin / "Quorvane_General_Preferences.txt" : root / "elsewhere" / "prefs.txt";
        WriteFile(prefs, "MAX_XPATH_MATCHES=3000\nNW_MAX_ERRORS_TO_REPORT=5\n");
        WriteFile(plugin / "Quorvane.ini", inside ? std::string("SETTINGS_LOCATION=inside\n")
                                                  : "SETTINGS_FILE_PATH=" + qv::sys::WindowsPath(prefs.string()) + "\n");
        if (::geteuid() == 0) qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, prefs.filename().string(), EACCES);
        else ::chmod(prefs.c_str(), 0);
        AnswerAlert("yes");
        ASSERT_TRUE(Start(plugin));
        qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "", 0);
        ::chmod(prefs.c_str(), 0644);
        EXPECT_TRUE(Shown("This settings file is there but could not be read"));
        EXPECT_TRUE(Shown(qv::sys::WindowsPath(prefs.string())));
        EXPECT_FALSE(Shown("appears to be invalid. Without this file"));  // not taken for a missing one
        EXPECT_EQ(SettingsFiles.generalPreferences, qv::sys::WindowsPath(prefs.string()));  // not the shipped one
        EXPECT_EQ(ReadFile(prefs), "MAX_XPATH_MATCHES=3000\nNW_MAX_ERRORS_TO_REPORT=5\n");
    }
}

// A read-only settings file is not replaced by an upgrade, nor a read-only settings version
// rewritten: the copy or version message names the file and the cause, the start fails and the
// file stays as it was. An upgrade checks every file it replaces before it asks anything, so none
// of the user's files is backed up or replaced and the next start offers it again, whole. The
// permission bits decide, the superuser's writes too.
TEST_F(Settings, AReadOnlyFileIsNotReplaced) {
    struct Row {
        const char *file;
        const char *version;
        const char *message;
    };
    const Row rows[] = {
        {"Quorvane_General_Preferences.txt", "3\r\n5\r\n", "A critical error occurred while copying this file"},
        {"Quorvane_Cond_Mgmt_Settings.fm", "3\r\n5\r\n", "A critical error occurred while copying this file"},
        {"Quorvane_Node_Wizard_Scripts.fm", "3\r\n5\r\n", "A critical error occurred while copying this file"},
        {"Quorvane.version", "3\r\n20\r\n", "A critical error occurred while writing the settings version file"},
        {"Quorvane.version", "3\r\n5\r\n", "A critical error occurred while writing the settings version file"},
    };
    const char *mine[] = {"Quorvane_General_Preferences.txt", "Quorvane_Cond_Mgmt_Settings.fm",
                          "Quorvane_Node_Wizard_Scripts.fm"};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.file) + " at version " + r.version);
        TearDown();
        SetUp();
        Settle("");
        WriteFile(File("Quorvane.version"), r.version);
        for (const char *name : mine) WriteFile(File(name), std::string("mine: ") + name);
        ::chmod(File(r.file).c_str(), 0444);
        AnswerAlert("yes");
        AnswerAlert("yes");
        ASSERT_TRUE(Start());
        ::chmod(File(r.file).c_str(), 0644);
        EXPECT_TRUE(Shown(r.message));
        EXPECT_TRUE(Shown(qv::sys::WindowsPath(File(r.file).string())));
        EXPECT_TRUE(Shown("(the file is read-only)"));
        EXPECT_FALSE(Shown(kNotice));
        for (const char *name : mine) EXPECT_EQ(ReadFile(File(name)), std::string("mine: ") + name) << name;
        for (const auto &e : fs::directory_iterator(SettingsFolder()))
            EXPECT_EQ(e.path().filename().string().find("backup"), std::string::npos) << e.path();
        EXPECT_FALSE(Live());
        EXPECT_EQ(StoredVersion(), r.version);
    }
}

// An upgrade asks about the scripts document before anything of the user's is replaced: No
// leaves every file as it was, with no backup. Yes replaces them, each after its backup, and the
// start then says once which files were kept and where.
TEST_F(Settings, AnUpgradeAsksBeforeReplacingAndNamesTheBackups) {
    const char *mine[] = {"Quorvane_General_Preferences.txt", "Quorvane_Cond_Mgmt_Settings.fm",
                          "Quorvane_Node_Wizard_Scripts.fm"};
    for (const char *answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        WriteFile(File("Quorvane.version"), "3\r\n5\r\n");
        for (const char *name : mine) WriteFile(File(name), std::string("mine: ") + name);
        AnswerAlert("yes");
        AnswerAlert(answer);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(Shown(kOverwrite));
        bool yes = std::string(answer) == "yes";
        for (const char *name : mine) {
            EXPECT_EQ(ReadFile(File(name)) == std::string("mine: ") + name, !yes) << name;
        }
        EXPECT_EQ(fs::exists(File("Quorvane_General_Preferences__pre_v3.44_backup.txt")), yes);
        EXPECT_EQ(fs::exists(File("Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm")), yes);
        EXPECT_EQ(fs::exists(File("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm")), yes);
        EXPECT_EQ(Live(), yes);
        std::string told = Transcript();
        size_t at = told.find("Your own files were kept first, in your settings folder:");
        EXPECT_EQ(at != std::string::npos, yes);
        if (yes) {
            EXPECT_EQ(told.find("Your own files were kept first", at + 1), std::string::npos);  // once
            EXPECT_NE(told.find(qv::sys::WindowsPath(SettingsFolder().string())), std::string::npos);
            EXPECT_NE(told.find("Quorvane_General_Preferences.txt\n    kept as "
                                "Quorvane_General_Preferences__pre_v3.44_backup.txt"),
                      std::string::npos);
            EXPECT_NE(told.find("Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm"), std::string::npos);
            EXPECT_NE(told.find("Quorvane_Node_Wizard_Scripts__pre_v3.44_backup.fm"), std::string::npos);
        }
    }
}

// A "Quorvane.ini" that is a pipe is not read (the start would wait for a writer), and the user
// is told, naming it.
TEST_F(Settings, AnIniFileThatIsNotARegularFileIsNamed) {
    Settle("");
    fs::path plugin = PluginFolder();
    fs::remove(plugin / "Quorvane.ini");
    ASSERT_EQ(::mkfifo((plugin / "Quorvane.ini").c_str(), 0600), 0);
    ASSERT_TRUE(Start(plugin));
    EXPECT_TRUE(Shown("is not a regular file"));
    EXPECT_TRUE(Shown(qv::sys::WindowsPath((plugin / "Quorvane.ini").string())));
    EXPECT_TRUE(Live());
    EXPECT_EQ(PluginGlobals.settingsLocation, 2);
}

// A "Quorvane.ini" that is there but cannot be read says nothing of where the settings live: it
// is named, nothing is made, copied or written anywhere, and the start stops, as it would with
// settings kept inside the plug-in's folder that the per-user folder must not stand in for.
TEST_F(Settings, AnUnreadableIniFileIsNamedAndTheStartStops) {
    fs::path plugin = PluginFolder();
    WriteFile(plugin / "Quorvane.ini", "SETTINGS_LOCATION=inside\n");
    const std::string before = ReadFile(plugin / "Quorvane_General_Preferences.txt");
    if (::geteuid() == 0) qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "Quorvane.ini", EACCES);
    else ::chmod((plugin / "Quorvane.ini").c_str(), 0);
    AnswerAlert("yes");
    ASSERT_TRUE(Start(plugin));
    qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "", 0);
    ::chmod((plugin / "Quorvane.ini").c_str(), 0644);
    EXPECT_TRUE(Shown("This settings file is there but could not be read"));
    EXPECT_TRUE(Shown(qv::sys::WindowsPath((plugin / "Quorvane.ini").string())));
    EXPECT_TRUE(Shown("(Permission denied)"));
    EXPECT_FALSE(Shown(kNotice));
    EXPECT_FALSE(fs::exists(SettingsFolder()));
    EXPECT_EQ(ReadFile(plugin / "Quorvane_General_Preferences.txt"), before);
    EXPECT_FALSE(Live());
}

// The files an upgrade kept are told in every start-up language: one whose strings file lacks
// the message (here: has none at all) gets its English text, not the messaging error.
TEST_F(Settings, TheKeptFilesAreToldWhereTheLanguageLacksTheMessage) {
    fs::path plugin = PluginFolder();
    fs::path prefs = root / "elsewhere" / "prefs.txt";  // named elsewhere: the upgrade keeps it
    WriteFile(prefs, "STARTUP_LANGUAGE=Klingon\nQVRN_MENU_LOCATION=MAIN\n");
    WriteFile(plugin / "Quorvane.ini", "SETTINGS_FILE_PATH=" + qv::sys::WindowsPath(prefs.string()) + "\n");
    WriteFile(File("Quorvane.version"), "3\r\n5\r\n");
    WriteFile(File("Quorvane_Cond_Mgmt_Settings.fm"), "my conditions");
    AnswerAlert("yes");
    ASSERT_TRUE(Start(plugin));
    EXPECT_TRUE(Shown("Quorvane_Strings_General_Klingon")) << Transcript();
    EXPECT_TRUE(Shown("Your own files were kept first, in your settings folder:"));
    EXPECT_TRUE(Shown("kept as Quorvane_Cond_Mgmt_Settings__pre_v3.44_backup.fm"));
    EXPECT_FALSE(Shown("Message ID: QVRN_GEN_MSG_17"));
}

TEST_F(Settings, AFailedCopyLeavesThePluginInertAndTheVersionUnwritten) {
    fs::path plugin = PluginFolder();
    fs::remove(plugin / "Quorvane_Cond_Mgmt_Settings.fm");
    AnswerAlert("yes");
    ASSERT_TRUE(Start(plugin));
    EXPECT_TRUE(Shown("A critical error occurred while copying this file"));
    EXPECT_TRUE(Shown("Quorvane_Cond_Mgmt_Settings.fm"));
    EXPECT_FALSE(Live());
    EXPECT_FALSE(fs::exists(File("Quorvane.version")));
    EXPECT_EQ(host::FindMenuObject("!Quorvane_Menu_MainDocMenu"), 0u);
}

TEST_F(Settings, DecliningOrAnUncreatableFolderLeavesThePluginInert) {
    for (const char *answer : {"no", "fail"}) {  // an alert that cannot be shown is no Yes
        TearDown();
        SetUp();
        AnswerAlert(answer);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(Shown(kNotice)) << answer;
        EXPECT_FALSE(Live()) << answer;
        EXPECT_FALSE(fs::exists(File("Quorvane.version"))) << answer;
    }

    TearDown();
    SetUp();
    WriteFile(root / "appdata", "a file where the folder should be");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Shown("unable to create the following directory"));
    EXPECT_FALSE(Shown(kNotice));
    EXPECT_FALSE(Live());
    EXPECT_EQ(host::FindMenuObject("!Quorvane_Menu_MainDocMenu"), 0u);
}

TEST_F(Settings, SettingsInsideThePluginFolderAndPreferencesNamedElsewhere) {
    fs::path plugin = PluginFolder();
    WriteFile(plugin / "Quorvane.ini", "  settings_location = Inside \r\n");
    ASSERT_TRUE(Start(plugin));
    EXPECT_FALSE(Shown(kNotice));
    EXPECT_TRUE(Live());
    EXPECT_EQ(PluginGlobals.settingsLocation, 1);
    EXPECT_EQ(SettingsFiles.settingsFolder, qv::sys::WindowsPath(plugin.string()) + "\\");
    EXPECT_FALSE(fs::exists(root / "appdata"));

    // A preferences file outside the plug-in's folder is read where it is, never copied.
    TearDown();
    SetUp();
    plugin = PluginFolder();
    WriteFile(root / "elsewhere" / "prefs.txt", "MAX_XPATH_MATCHES=3000\nNW_MAX_ERRORS_TO_REPORT=5\n");
    WriteFile(plugin / "Quorvane.ini",
              "SETTINGS_FILE_PATH=" + qv::sys::WindowsPath((root / "elsewhere" / "prefs.txt").string()) + "\n");
    AnswerAlert("yes");
    ASSERT_TRUE(Start(plugin));
    EXPECT_TRUE(Live());
    EXPECT_EQ(SettingsFiles.generalPreferences, qv::sys::WindowsPath((root / "elsewhere" / "prefs.txt").string()));
    EXPECT_FALSE(fs::exists(File("Quorvane_General_Preferences.txt")));
    EXPECT_FALSE(fs::exists(File("prefs.txt")));
}

}  // namespace

namespace {

TEST_F(Settings, TheFirstExistingRecentScriptsDocumentBecomesTheCurrentOne) {
    WriteFile(root / "mine" / "My Scripts.fm", "x");
    const std::pair<std::string, std::string> rows[] = {
        // the favorites' first line, the current scripts document afterwards (forward slashes)
        {"", "settings"},
        {qv::sys::WindowsPath((root / "missing.fm").string()) + "\r\n" +
             qv::sys::WindowsPath((root / "mine" / "My Scripts.fm").string()) + "\r\n",
         "settings"},
        {qv::sys::WindowsPath((root / "mine" / "My Scripts.fm").string()) + "\r\n", "mine"},
    };
    for (const auto &[favorites, expected] : rows) {
        TearDown();
        SetUp();
        WriteFile(root / "mine" / "My Scripts.fm", "x");
        WriteFile(File("Quorvane.version"), "3\r\n44\r\n");
        WriteFile(File("Quorvane_NWScript_Doc_Favorites.txt"), favorites);
        ASSERT_TRUE(Start());
        fs::path want = expected == "mine" ? root / "mine" / "My Scripts.fm" : File("Quorvane_Node_Wizard_Scripts.fm");
        std::string forward = qv::sys::WindowsPath(want.string());
        std::replace(forward.begin(), forward.end(), '\\', '/');
        EXPECT_EQ(ScriptsDocPath, forward) << favorites;
        EXPECT_EQ(RecentScriptsDocs.size(), favorites.empty() ? 0u : std::count(favorites.begin(), favorites.end(), '\n'));
    }
}

// A very long SETTINGS_FILE_PATH line (a path no file has) is read in time that grows with its
// length: at this length work that grew with its square would take minutes. The preferences
// then come from the plug-in's folder.
TEST_F(Settings, AVeryLongPreferencesPathIsReadWhole) {
    fs::path plugin = PluginFolder();
    std::string path = "C:\\";
    for (int i = 0; i < 20000; ++i) path += "abcd\\";
    WriteFile(plugin / "Quorvane.ini", "SETTINGS_LOCATION=Inside\nSETTINGS_FILE_PATH=" + path + "prefs.txt\n");
    ASSERT_TRUE(Start(plugin));
    EXPECT_TRUE(Live());
    EXPECT_EQ(SettingsFiles.generalPreferences, qv::sys::WindowsPath(plugin.string()) + "\\Quorvane_General_Preferences.txt");
}

}  // namespace
