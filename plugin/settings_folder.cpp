// The settings folder set-up at start-up. Copies go to a temporary name and take the target's
// place only when whole, so a copy cut short (a full disk) never stands as the user's file; they
// count as done only when the copy itself succeeded. No user's settings file is replaced without
// a backup beside it, and a backup never replaces an earlier one (it takes the next free name).
// The settings version is written (safely) only when everything before it succeeded, so that a
// failed upgrade is offered again at the next start; a version that cannot be written is told.
#include "plugin/settings_folder.h"

#include <string>
#include <vector>

#include "lib/host/settings_paths.h"
#include "lib/host/paths.h"
#include "lib/host/folders.h"
#include "lib/host/textfiles.h"
#include "lib/host/hostui.h"
#include "lib/host/system_services.h"
#include "lib/shell_records.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/keyvalue.h"
#include "lib/strings/listconv.h"
#include "lib/strings/lists.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "lib/dialogs/msgbox.h"

namespace {

std::string Take(StringT s) {
    std::string out(qv::View(s));
    F_ApiDeallocateString(&s);
    return out;
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

bool Exists(const std::string &path) { return om_FileExists(path.c_str()) != 0; }

std::vector<std::string> ReadLines(const std::string &path) {
    F_StringsT read{0, nullptr};
    om_FileReadLines(path.c_str(), &read);
    std::vector<std::string> lines = qv::ReadStrings(&read);
    F_ApiDeallocateStrings(&read);
    return lines;
}

void Alert(const char *text, std::initializer_list<qv::MsgArg> args, IntT type = FF_ALERT_CONTINUE_WARN) {
    std::string message = qv::FormatMessage(text, args);
    F_ApiAlert(message.c_str(), type);
}

// True when the user answers Yes to a question; an alert that could not be shown is a No.
bool AskYes(const std::string &text) {
    FA_errno = 0;
    IntT answer = F_ApiAlert(text.c_str(), FF_ALERT_YES_DEFAULT);
    return answer == 0 && FA_errno == 0;
}

// An alert's text followed by the cause of the failure it tells of.
void AlertWithCause(const char *text, std::initializer_list<qv::MsgArg> args, const std::string &cause) {
    std::string message = qv::FormatMessage(text, args);
    if (!cause.empty()) message += "\n\n(" + cause + ")";
    F_ApiAlert(message.c_str(), FF_ALERT_CONTINUE_WARN);
}

// Copies a file over the target (the copy command, which puts the copy in place only when it is
// whole); true only when the copy succeeded and the target is there. The cause of a failure goes
// to *reason.
bool Copy(const std::string &from, const std::string &to, std::string *reason = nullptr) {
    bool ok = om_FileCopyByShell(from.c_str(), to.c_str()) == 0;
    if (reason) *reason = ok ? "" : qv::sys::LastWriteFailure();
    return ok && Exists(to);
}

void CopyAlert(const std::string &from, const std::string &to, const std::string &cause) {
    AlertWithCause("--Quorvane message--\n\nA critical error occurred while copying this file:\n\n%s\n\n...to your "
                   "settings directory:\n\n%s\n\nThe plugin may malfunction.",
                   {from, to}, cause);
}

void BackupAlert(const std::string &backup, const std::string &cause) {
    AlertWithCause("--Quorvane message--\n\nA critical error occurred while attempting to create the "
                   "backup:\n\n%s\n\nData may have been lost.",
                   {backup}, cause);
}

// The backup path of a settings file before this version's upgrade: "NAME__pre_v3.44_backup.EXT"
// in the settings folder, or, when that is taken by an earlier backup, the first of
// "NAME__pre_v3.44_backup_2.EXT", "_3", ... that no file has.
std::string FreeBackupPath(const std::string &folder, const std::string &fileName) {
    size_t dot = fileName.rfind('.');
    std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
    std::string base = folder + stem + qv::FormatMessage("__pre_v%d.%d_backup",
                                                         {static_cast<long long>(PluginGlobals.versionMajor),
                                                          static_cast<long long>(PluginGlobals.versionMinor)});
    std::string path = base + ext;
    for (int n = 2; n < 10000 && !qv::sys::PathIsFree(path); ++n)
        path = base + "_" + std::to_string(n) + ext;
    return path;
}

// Copies the user's file to the backup path, which must not exist yet: an earlier backup is
// never overwritten. False (the cause in *reason) when the backup is not whole in place.
bool Backup(const std::string &from, const std::string &backup, std::string *reason) {
    return qv::sys::CopyFileSafely(from, backup, qv::sys::Existing::Keep, reason) && Exists(backup);
}

// Makes a folder with the host's file-path call, then with the platform layer; true when it exists.
bool MakeFolder(const std::string &folder) {
    if (om_DirExists(folder.c_str())) return true;
    if (FilePathT *fp = F_PathNameToFilePath(folder.c_str(), nullptr, FDefaultPath)) {
        F_FilePathMakeDir(fp, 0755);
        F_FilePathFree(fp);
    }
    if (!om_DirExists(folder.c_str())) om_DirCreateByShell(folder.c_str());
    return om_DirExists(folder.c_str()) != 0;
}

// The settings version stored in the folder; 0.0 when the file has fewer than two lines.
void ReadStoredVersion(const std::string &path, IntT *major, IntT *minor) {
    std::vector<std::string> lines = ReadLines(path);
    *major = *minor = 0;
    if (lines.size() < 2) return;
    *major = F_StrAlphaToInt(std::string(qv::TrimBlanks(lines[0])).c_str());
    *minor = F_StrAlphaToInt(std::string(qv::TrimBlanks(lines[1])).c_str());
}

void VersionAlert(const std::string &path, const std::string &cause) {
    AlertWithCause("--Quorvane message--\n\nA critical error occurred while writing the settings version "
                   "file:\n\n%s\n\nThe plugin will not start until this file can be written.",
                   {path}, cause);
}

// Writes the settings version; a write that fails keeps the old file whole and is told, naming
// the file and the cause.
bool WriteVersion(const std::string &path) {
    std::vector<std::string> lines{std::to_string(PluginGlobals.versionMajor),
                                   std::to_string(PluginGlobals.versionMinor), "  ",
                                   "**WARNING! Do not modify this file!"};
    F_StringsT list = qv::NewStrings(lines);
    IntT ok = om_FileWriteLinesPlain(path.c_str(), &list);
    F_ApiDeallocateStrings(&list);
    if (!ok) VersionAlert(path, qv::sys::LastWriteFailure());
    return ok != 0;
}

// The preferences path SETTINGS_FILE_PATH names, resolved against "Quorvane.ini" and the
// folder; the plug-in folder's default file when it names nothing that exists.
std::string ResolvePreferences(const std::string &value, const std::string &iniPath, const std::string &folder) {
    std::string resolved = value.empty() ? "" : Take(om_PathResolve(value.c_str(), iniPath.c_str(), folder.c_str()));
    return resolved.empty() ? SettingsFiles.pluginFolder + kPreferencesFileName : resolved;
}

// Whether something (a file, a folder, a link) stands at the path: presence is tested without
// reading, so a file the user may not read still counts as there.
bool Present(const std::string &path) { return !qv::sys::PathIsFree(path); }

// Finishes a replacement of the settings file that a stopped start left midway (a hard-linked
// file's copy cut by a kill), so that what is read and tested next is whole. One that cannot be
// finished stays for later: the next write of the file fails and is told.
void FinishStopped(const std::string &path) {
    std::string why;
    (void)qv::sys::FinishStoppedWrites(path, &why);
}

// A settings file that is there but that the user may not read is left as it is and named, with
// the cause; true when that is so.
bool NamedUnreadable(const std::string &path) {
    std::string why;
    if (!Present(path) || qv::sys::MayRead(path, &why)) return false;
    AlertWithCause("--Quorvane message--\n\nThis settings file is there but could not be read:\n\n%s\n\nIt was "
                   "left as it is. Make it readable for you, then start again.",
                   {path}, why);
    return true;
}

// Whether the default `source` may take the place of the settings file at `target`: nothing is
// there, or a file the user may read and write. One the user may not read is named; a read-only
// one is told with the copy alert and its cause.
bool MayPutInPlace(const std::string &source, const std::string &target) {
    FinishStopped(target);
    if (!Present(target)) return true;
    if (NamedUnreadable(target)) return false;
    std::string why;
    if (qv::sys::MayReplace(target, &why)) return true;
    CopyAlert(source, target, why);
    return false;
}

// Puts the default `source` in place of a settings file: when the target is missing, or when the
// upgrade replaces it (`overwrite`), after a backup of the user's own beside it (`alwaysBackUp`:
// also when it holds the default already). A target the user may not read or write is left as it
// is and named; a backup that fails leaves the target as it is and sets *backupFailed. False when
// the file is not in place as it should be (the copy alert, or the unreadable file, told).
bool PutDefault(const std::string &source, const std::string &target, const std::string &folder,
                const std::string &fileName, bool overwrite, bool alwaysBackUp, bool *backupFailed) {
    FinishStopped(target);
    if (Present(target)) {
        if (!overwrite) return !NamedUnreadable(target);
        if (!MayPutInPlace(source, target)) return false;
        std::string why;
        if (alwaysBackUp || !qv::sys::SameContent(source, target)) {
            std::string backup = FreeBackupPath(folder, fileName);
            if (!Backup(target, backup, &why)) {
                BackupAlert(backup, why);
                *backupFailed = true;
                return true;
            }
            SettingsFiles.upgradeBackups.emplace_back(fileName, backup);
        }
    }
    std::string why;
    if (Copy(source, target, &why)) return true;
    CopyAlert(source, target, why);
    return false;
}

}  // namespace

IntT om_PrefSetUpSettingsFolder(void) {
    IntT result = 1;
    SettingsFilesT &f = SettingsFiles;
    f = SettingsFilesT{};
    f.pluginFolder = WithSeparator(Take(F_ApiClientDir()));
    f.settingsFolder = f.pluginFolder;
    f.generalPreferences = f.pluginFolder + kPreferencesFileName;
    f.condSettings = f.pluginFolder + kCondSettingsFileName;
    f.reportTemplate = f.pluginFolder + kReportTemplateFileName;
    DefaultScriptsDocPath = f.pluginFolder + kScriptsDocFileName;
    ScriptsDocPath = DefaultScriptsDocPath;
    f.xpathFavorites = f.pluginFolder + kXPathFavoritesFile;
    f.scriptsDocFavorites = f.pluginFolder + kScriptsDocFavoritesFileName;
    PluginGlobals.settingsLocation = 2;

    const std::string iniPath = f.pluginFolder + kIniFileName;
    std::string location, preferencesValue;
    // A "Quorvane.ini" that is not a regular file (a pipe, a device) is not read, and the user is told.
    // One that is there but cannot be read is named and the start stops: it says where the
    // settings live, and going on as without it could set up and fill a folder the user does not use.
    const bool iniRefused = om_FileRefuseOtherKind(iniPath.c_str()) != 0;
    if (!iniRefused && NamedUnreadable(iniPath)) return 0;
    if (!iniRefused && Exists(iniPath)) {
        std::vector<std::string> read = ReadLines(iniPath);
        qv::DropByteOrderMark(read);
        F_StringsT lines = qv::NewStrings(read);
        om_StringsTrim(&lines);
        location = Take(om_IniGetString(&lines, "SETTINGS_LOCATION", 0, "=", 1, ""));
        preferencesValue = Take(om_IniGetString(&lines, "SETTINGS_FILE_PATH", 0, "=", 1, ""));
        F_ApiDeallocateStrings(&lines);
    }

    bool preferencesChecked = false;  // its copy in the settings folder named it when unreadable
    if (qv::FoldCase(location).rfind("in", 0) == 0) {
        PluginGlobals.settingsLocation = 1;
        f.generalPreferences = ResolvePreferences(preferencesValue, iniPath, "");
    } else {
        f.settingsFolder = Take(om_PathSettingsFolder("", "Quorvane", 1));
        const std::string makerFolder = Take(om_PathSettingsFolder("", "", 0));
        if (!om_DirExists(f.settingsFolder.c_str())) {
            MakeFolder(makerFolder);
            if (!MakeFolder(f.settingsFolder)) {
                Alert("--Quorvane message--The Quorvane plugin was unable to create the following directory in which "
                      "to store your settings:\n\n%s\n\n The plugin is unable to initialize.\n\nYou may need to "
                      "create this folder manually, after which the plugin should be able to initialize. You can "
                      "find more information in the installation document.\n\nThis may be an installation "
                      "configuration issue... please contact a system admin or Orle Meadow for more information.",
                      {f.settingsFolder});
                return 0;
            }
        }
        const std::string versionPath = f.settingsFolder + kVersionFileName;
        FinishStopped(versionPath);
        IntT storedMajor = 0, storedMinor = 0;
        // A settings version that cannot be read tells nothing: it is named and left, nothing is
        // replaced and the start fails, as after a failed copy.
        bool versionUnread = NamedUnreadable(versionPath);
        if (versionUnread) {
            result = 0;
            storedMajor = PluginGlobals.versionMajor;
            storedMinor = PluginGlobals.versionMinor;
        } else {
            ReadStoredVersion(versionPath, &storedMajor, &storedMinor);
        }
        // The general preferences: a file in the plug-in's folder is used through its copy.
        std::string preferences = ResolvePreferences(preferencesValue, iniPath, f.settingsFolder);
        const bool preferencesCopied =
            qv::FoldCase(WithSeparator(Take(om_PathDirectory(0, preferences.c_str(), 0)))) == qv::FoldCase(f.pluginFolder);
        const std::string preferencesName = Take(om_PathFileName(0, preferences.c_str()));
        const std::string condTarget = f.settingsFolder + kCondSettingsFileName;
        const std::string scriptsTarget = f.settingsFolder + kScriptsDocFileName;

        bool overwrite = false;
        if (storedMajor < PluginGlobals.compatibleMajor ||
            (storedMajor == PluginGlobals.compatibleMajor && storedMinor < PluginGlobals.compatibleMinor)) {
            // Before anything is asked, backed up or replaced, every file the upgrade replaces is
            // checked: one the user may not read or replace is named, nothing is replaced and the
            // start fails, so the upgrade is offered again, whole, once the file is mended.
            bool replaceable = true;
            if (preferencesCopied && !MayPutInPlace(preferences, f.settingsFolder + preferencesName))
                replaceable = false;
            if (!MayPutInPlace(f.pluginFolder + kCondSettingsFileName, condTarget)) replaceable = false;
            if (!MayPutInPlace(f.pluginFolder + kScriptsDocFileName, scriptsTarget)) replaceable = false;
            std::string why;
            if (!qv::sys::MayReplace(versionPath, &why)) {
                VersionAlert(versionPath, why);
                replaceable = false;
            }
            if (!replaceable) return 0;
            std::string notice = qv::FormatMessage(
                "Quorvane initialization notice!\n\nYou are initializing a new version of Quorvane, version %d.%d. If "
                "you are a new user, you can safely click 'Yes' to continue.  \n\nIf you are an existing user, note "
                "that this version requires updated support files. During this initialization, Quorvane may "
                "overwrite your current preferences and default Node Wizard Scripts file with defaults from the "
                "installation package. If the scripts file is overwritten, a backup will be made first.   \n\nIf you "
                "would like to stop the initialization of Quorvane, click 'No'. If you have not read the release "
                "notes, particularly the instructions concerning support files, you should consider canceling this "
                "operation and reading them before continuing. You can find the release notes in the 'Doc' "
                "subfolder in the installation area.  \n\nDo you want to continue with the initialization of "
                "Quorvane?",
                {static_cast<long long>(PluginGlobals.versionMajor), static_cast<long long>(PluginGlobals.versionMinor)});
            if (!AskYes(notice)) return 0;
            overwrite = true;
        }

        // The user is asked about the scripts document before anything of the user's is replaced.
        if (overwrite && Present(scriptsTarget)) {
            std::string question = qv::FormatMessage(
                "Quorvane initialization warning! \n\nAs a part of the initialization process for this version, "
                "Quorvane is overwriting an existing Node Wizard Scripts file at: \n\n%s\n\nA backup of the existing "
                "file will be made at:\n\n%s\n\nAre you sure you want to continue the initialization process?",
                {scriptsTarget, FreeBackupPath(f.settingsFolder, kScriptsDocFileName)});
            if (!AskYes(question)) return 0;
        }

        bool backupFailed = false;
        if (preferencesCopied) {
            std::string target = f.settingsFolder + preferencesName;
            if (!PutDefault(preferences, target, f.settingsFolder, preferencesName, overwrite, false, &backupFailed))
                result = 0;
            preferences = target;
            preferencesChecked = true;
        }
        f.generalPreferences = preferences;

        if (!PutDefault(f.pluginFolder + kCondSettingsFileName, condTarget, f.settingsFolder, kCondSettingsFileName,
                        overwrite, false, &backupFailed))
            result = 0;
        f.condSettings = condTarget;

        // The scripts document: the user's own is always backed up before an upgrade replaces it.
        if (!PutDefault(f.pluginFolder + kScriptsDocFileName, scriptsTarget, f.settingsFolder, kScriptsDocFileName,
                        overwrite, true, &backupFailed))
            result = 0;
        DefaultScriptsDocPath = ScriptsDocPath = scriptsTarget;

        // The favorites: a file the user may not read is named and kept; the start goes on.
        std::string favoritesTarget = f.settingsFolder + kXPathFavoritesFile;
        FinishStopped(favoritesTarget);
        if (Present(favoritesTarget)) {
            NamedUnreadable(favoritesTarget);
        } else if (!Copy(f.pluginFolder + kXPathFavoritesFile, favoritesTarget)) {
            F_StringsT none = qv::NewStrings({});
            om_FileWriteLines(favoritesTarget.c_str(), &none);
            F_ApiDeallocateStrings(&none);
        }
        f.xpathFavorites = favoritesTarget;

        std::string docFavoritesTarget = f.settingsFolder + kScriptsDocFavoritesFileName;
        FinishStopped(docFavoritesTarget);
        if (Present(docFavoritesTarget)) NamedUnreadable(docFavoritesTarget);
        else Copy(f.pluginFolder + kScriptsDocFavoritesFileName, docFavoritesTarget);
        f.scriptsDocFavorites = docFavoritesTarget;

        bool current = storedMajor == PluginGlobals.versionMajor && storedMinor == PluginGlobals.versionMinor;
        if (!current && result == 1 && !backupFailed && !WriteVersion(versionPath)) result = 0;
    }

    // A preferences file used where it is (in the plug-in's folder, or named elsewhere) that is
    // there but cannot be read is named too: its settings would silently be the defaults.
    if (!Present(f.generalPreferences))
        Alert("--Quorvane message--\n\nThe settings file path derived from the setting in your Quorvane.ini "
              "file:\n\n%s\n\n...appears to be invalid. Without this file, the plugin may malfunction.",
              {f.generalPreferences});
    else if (!preferencesChecked)
        NamedUnreadable(f.generalPreferences);
    // A start that stops here still tells the files its upgrade kept (in English: the start-up
    // language is not known yet).
    if (!result && !SettingsFiles.upgradeBackups.empty() && !om_LangIsReady()) {
        om_LangInit("Quorvane", f.settingsFolder.c_str(), "English");
        om_PrefTellUpgradeBackups();
        qv::LangReset();
    }
    for (std::string *path : {&DefaultScriptsDocPath, &ScriptsDocPath}) {
        StringT p = qv::NewHeapString(*path);
        om_PathNormalize(&p, 1, 0);
        *path = Take(p);
    }
    return result;
}

void om_PrefTellUpgradeBackups(void) {
    std::vector<std::pair<std::string, std::string>> &backups = SettingsFiles.upgradeBackups;
    if (backups.empty()) return;
    std::string list;
    for (const auto &[file, backup] : backups)
        list += file + "\n    kept as " + Take(om_PathFileName(0, backup.c_str())) + "\n";
    // Where the user's files went must reach the user: a language file of the user's own that
    // lacks this message gives way to the English text of the shipped strings file.
    std::string text = qv::LangMessageOrEnglish("QVRN_GEN_MSG_17");
    al_ok(qv::FormatMessage(text, {SettingsFiles.settingsFolder, list}).c_str());
    backups.clear();
}
