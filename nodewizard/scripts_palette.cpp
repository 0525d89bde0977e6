// The Node Wizard Scripts palette: choose the scripts document and the target, list the active
// scripts and their events with their descriptions, run, check and edit them.
#include "nodewizard/scripts_palette.h"

#include <string>
#include <vector>

#include "lib/dialogs/dlgitems.h"
#include "lib/dialogs/file_choice.h"
#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/documents.h"
#include "lib/host/element_edit.h"
#include "lib/host/host_values.h"
#include "lib/host/paths.h"
#include "lib/host/textfiles.h"
#include "lib/host/system_services.h"
#include "lib/shell_records.h"
#include "lib/state/general_preferences.h"
#include "lib/state/nodewizard.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "nodewizard/history.h"
#include "nodewizard/script_runs.h"
#include "nodewizard/scripts_doc.h"
#include "resources/dialog_items.h"
#include "lib/run_state.h"

namespace {

// The translation table is used for the palette's texts and list labels. The separator must be the
// third entry from the end for StoredRecent to recognise the menu entries.
const char *const kTable = "Quorvane - Node Wizard Scripts";
const char *const kSeparator = "--------------------";

// The documents and books offered as targets, and the chosen one.
std::vector<F_ObjHandleT> PaletteTargets;
F_ObjHandleT PaletteTarget = 0;

// The documents the palette listed and the one chosen.
[[maybe_unused]] const bool resetScriptsPaletteTargets =
    om_RunStateRegister("scripts palette targets", RunStateKind::Run, [] {
        PaletteTargets.clear();
        PaletteTarget = 0;
    });

// 0 when the palette is not open.
F_ObjHandleT Palette() { return DialogHandles[kDlgNWScripts]; }

std::string Translated(const char *text) { return qv::LangTranslate(kTable, text, false, 0); }

std::string ForwardSlashes(std::string path) {
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

// Splits at either kind of slash; a path with neither is its own file name.
std::string FileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Counts only an answer of exactly 1 from the host comparison as equal.
bool SameCI(const std::string &a, const std::string &b) { return om_StrEqualCI(a.c_str(), b.c_str()) == 1; }

// The recent scripts documents as stored (without the three menu entries).
std::vector<std::string> StoredRecent() {
    // Strips the last three entries only when the separator is third from the end. For example [a,
    // b, sep, Browse, Manage] becomes [a, b].
    std::vector<std::string> list = RecentScriptsDocs;
    if (list.size() >= 3 && list[list.size() - 3] == kSeparator) list.resize(list.size() - 3);
    return list;
}

void WriteRecent(const std::vector<std::string> &list) { qv_NWWriteFavoritesFile(SettingsFiles.scriptsDocFavorites, list); }

// The order matters: om_NWSChooseScriptsDoc treats the last entry as Manage and the one before it
// as Browse.
void AppendMenuEntries() {
    RecentScriptsDocs.push_back(kSeparator);
    RecentScriptsDocs.push_back(Translated("Browse..."));
    RecentScriptsDocs.push_back(Translated("Manage..."));
}

// Sets a list item with a leading "-" entry; the state shows the entry at index (-1: none).
void SetPopup(F_ObjHandleT dlg, IntT item, const std::vector<std::string> &entries, IntT index) {
    F_StringsT list = qv::NewStrings(entries);
    om_DlgSetListLabelsWithLead(dlg, item, &list, "-", kTable);
    F_ApiDeallocateStrings(&list);
    // The leading "-" is entry 0, so the entry at index is state index + 1.
    if (index >= 0) om_DlgSetPopupIndex(dlg, item, index);
}

// The current scripts document as item 2 shows it: in the host's own form ("Z:\dir\file.fm", as
// every other dialog and the host write paths), or its file name.
std::string Shown(const std::string &path) {
    // With full paths shown, forward slashes become backslashes; otherwise only the file name is
    // shown.
    if (GeneralPreferences.nwDisplayFullFilePaths != 1) return FileNameOf(path);
    std::string shown = path;
    for (char &c : shown)
        if (c == '/') c = '\\';
    return shown;
}

// A path as the palette's pop-ups list it: with forward slashes, the form the recent list and its
// file keep, or its file name. The target box shows the chosen target's entry as listed, as the
// host fills it when the user picks that entry.
std::string Listed(const std::string &path) {
    return GeneralPreferences.nwDisplayFullFilePaths == 1 ? ForwardSlashes(path) : FileNameOf(path);
}

void SetList(F_ObjHandleT dlg, IntT item, const std::vector<std::string> &entries) {
    F_StringsT list = qv::NewStrings(entries);
    om_DlgSetListLabels(dlg, item, &list, "");
    F_ApiDeallocateStrings(&list);
}

// Takes over the heap string and frees it, so callers must not use it afterwards.
std::string Take(StringT s) {
    std::string out(qv::View(s));
    om_StrFree(&s);
    return out;
}

// Lists open documents first and then books, up to 10000 books, and leaves the host error code at
// 0 after the walk.
void ReadTargets() {
    PaletteTargets.clear();
    for (UIntT id : om_DocGetOpenIds(0, 0, 0)) PaletteTargets.push_back(id);
    F_ObjHandleT book = F_ApiGetId(0, 0, FP_FirstOpenBook);
    for (size_t n = 0; book && n < 10000; ++n, book = F_ApiGetId(0, book, FP_NextOpenBookInSession))
        PaletteTargets.push_back(book);
    FA_errno = 0;
}

}  // namespace

IntT qv_NWSPaletteTargetCount(void) { return static_cast<IntT>(PaletteTargets.size()); }

void qv_NWSChoosePaletteTarget(IntT index) {
    // An index out of range leaves the choice unchanged.
    if (index >= 0 && static_cast<size_t>(index) < PaletteTargets.size()) PaletteTarget = PaletteTargets[static_cast<size_t>(index)];
}

F_ObjHandleT qv_NWSPaletteTarget(void) { return PaletteTarget; }

void om_NWSOpenPalette(IntT translate) {
    // Any palette already open is closed first, so at most one instance is in DialogHandles.
    if (Palette()) {
        F_ApiClose(Palette(), 0);
        DialogHandles[kDlgNWScripts] = 0;
    }
    F_ObjHandleT dlg = F_ApiOpenResource(FO_DialogResource, "qv_DialogNWScripts");
    if (!dlg) {
        al_ok("A critical error occurred opening the dialog box. Please contact Orle Meadow.");
        // Sets CancelFlag and leaves the palette unopened when the resource cannot be loaded.
        CancelFlag = 1;
        return;
    }
    DialogHandles[kDlgNWScripts] = dlg;

    F_StringsT lines{0, nullptr};
    om_FileReadLines(SettingsFiles.scriptsDocFavorites.c_str(), &lines);
    RecentScriptsDocs = qv::ReadStrings(&lines);
    F_ApiDeallocateStrings(&lines);
    std::vector<std::string> kept;
    // Empty lines are dropped and backslashes are turned into forward slashes, the form SameCI
    // compares against at 657.
    for (const std::string &entry : RecentScriptsDocs)
        if (!entry.empty()) kept.push_back(ForwardSlashes(entry));
    RecentScriptsDocs = kept;
    // The default path is seeded, and written to the file, only when the stored list is empty.
    if (RecentScriptsDocs.empty() && !DefaultScriptsDocPath.empty()) {
        RecentScriptsDocs.push_back(ForwardSlashes(DefaultScriptsDocPath));
        WriteRecent(RecentScriptsDocs);
    }
    std::string current = ForwardSlashes(ScriptsDocPath);
    bool listed = false;
    for (const std::string &entry : RecentScriptsDocs) listed = listed || SameCI(entry, current);
    // The current path is shown first when it is not listed, but it is not written to the file.
    if (!listed && !current.empty()) RecentScriptsDocs.insert(RecentScriptsDocs.begin(), current);
    AppendMenuEntries();

    // Fills every list and reads the targets before the dialog is translated and shown.
    om_NWSRefreshPalette(0, 1);
    om_DlgStripTildes(dlg);
    if (translate == 1) om_LangTranslateDialog(dlg, "Quorvane Node Wizard Scripts", kTable, 1, 0, 1, 0, 1, 1);
    F_ApiModelessDialog(kDlgNWScripts, dlg);
}

void om_NWSRefreshPalette(IntT keepLists, IntT rereadTargets) {
    F_ObjHandleT dlg = Palette();
    if (!dlg) return;
    // The scripts documents: the recent list (file names unless full paths are shown).
    std::vector<std::string> docs = RecentScriptsDocs;
    IntT currentIndex = -1;
    std::string current = ForwardSlashes(ScriptsDocPath);
    for (size_t i = 0; i < docs.size(); ++i) {
        // The match is made on the stored forward-slash entry before the same iteration changes it
        // for display.
        if (currentIndex < 0 && SameCI(docs[i], current)) currentIndex = static_cast<IntT>(i);
        // Converts every entry except the last two menu entries. The separator has no slash, so it
        // is unchanged. For example, with 5 entries, i = 0 to 2 are converted.
        if (i + 2 < docs.size()) docs[i] = Listed(docs[i]);
    }
    SetPopup(dlg, NWSPaletteItem::DocPopup, docs, currentIndex);
    om_DlgSetText(dlg, NWSPaletteItem::DocText, Shown(ScriptsDocPath).c_str(), "");
    // May open the file, or a hidden copy of it, and reports a missing document in a box.
    F_ObjHandleT scriptsDoc = om_NWSOpenScriptsDocument(kNWSDocEither, 1, 1);

    if (rereadTargets == 1) {
        // With the auto-target box checked, the active document, else the active book, becomes the
        // target unless it is the scripts document. This is set before the list is rebuilt so that
        // chosen can find it.
        if (om_DlgIsChecked(dlg, NWSPaletteItem::AutoTarget) == 1) {
            F_ObjHandleT active = F_ApiGetId(0, 0, FP_ActiveDoc);
            if (!active) active = F_ApiGetId(0, 0, FP_ActiveBook);
            if (active && active != scriptsDoc) PaletteTarget = active;
        }
        ReadTargets();
        std::vector<std::string> names;
        IntT chosen = -1;
        for (size_t i = 0; i < PaletteTargets.size(); ++i) {
            names.push_back(Listed(HostGetString(0, PaletteTargets[i], FP_Path)));
            if (PaletteTargets[i] == PaletteTarget) chosen = static_cast<IntT>(i);
        }
        if (names.empty()) {
            SetPopup(dlg, NWSPaletteItem::TargetPopup, names, -1);
            om_DlgSetText(dlg, NWSPaletteItem::TargetText, "", "");
            PaletteTarget = 0;
        } else {
            // A target no longer open (or none yet) gives way to the first one offered: the target
            // shown is the target a run uses.
            if (chosen < 0) {
                chosen = 0;
                PaletteTarget = PaletteTargets.front();
            }
            SetPopup(dlg, NWSPaletteItem::TargetPopup, names, chosen);
            om_DlgSetText(dlg, NWSPaletteItem::TargetText, names[static_cast<size_t>(chosen)].c_str(), "");
        }
    } else if (PaletteTarget) {
        om_DlgSetText(dlg, NWSPaletteItem::TargetText, Listed(HostGetString(0, PaletteTarget, FP_Path)).c_str(), "");
        // Without rereading, selects the target's place in the list kept from the last read;
        // nothing is selected if it is no longer there.
        for (size_t i = 0; i < PaletteTargets.size(); ++i)
            if (PaletteTargets[i] == PaletteTarget)
                om_DlgSetPopupIndex(dlg, NWSPaletteItem::TargetPopup, static_cast<IntT>(i));
    }
    // keepLists 1 refreshes only the document and target parts.
    if (keepLists == 1) return;

    if (!scriptsDoc) {
        SetList(dlg, NWSPaletteItem::Scripts, {"(Invalid scripts doc path)"});
        SetList(dlg, NWSPaletteItem::Events, {});
        om_DlgSetText(dlg, NWSPaletteItem::ScriptDescription, "", "");
        om_DlgSetText(dlg, NWSPaletteItem::EventDescription, "", "");
        // Relies on the run, check and edit items having consecutive ids from RunScript to
        // EditEvent.
        for (IntT item = NWSPaletteItem::RunScript; item <= NWSPaletteItem::EditEvent; ++item) om_DlgDisable(dlg, item);
        return;
    }
    for (IntT item : {NWSPaletteItem::Scripts, NWSPaletteItem::Events, NWSPaletteItem::ScriptDescription,
                      NWSPaletteItem::EventDescription})
        om_DlgEnable(dlg, item);
    // Items are re-enabled here because an earlier refresh may have disabled them.
    for (IntT item = NWSPaletteItem::RunScript; item <= NWSPaletteItem::EditEvent; ++item) om_DlgEnable(dlg, item);

    // The selection is read before the list is replaced, so it survives a refresh. An index out of
    // range falls back to the first script.
    IntT scriptIndex = om_DlgGetState(dlg, NWSPaletteItem::Scripts);
    // Lists only active scripts, the same call om_NWSRunFromPalette makes, so a list index means
    // the same script in both places.
    std::vector<std::string> scripts = om_NWSListScriptNames(scriptsDoc, 0, 0, -1);
    if (scripts.empty()) {
        SetList(dlg, NWSPaletteItem::Scripts, {Translated("{no scripts found}")});
        om_DlgDisable(dlg, NWSPaletteItem::Scripts);
        scriptIndex = -1;
    } else {
        SetList(dlg, NWSPaletteItem::Scripts, scripts);
        if (scriptIndex < 0 || static_cast<size_t>(scriptIndex) >= scripts.size()) scriptIndex = 0;
        om_DlgSetState(dlg, NWSPaletteItem::Scripts, scriptIndex);
    }
    for (IntT item = NWSPaletteItem::RunScript; item <= NWSPaletteItem::EditScript; ++item)
        if (scriptIndex < 0) om_DlgDisable(dlg, item);

    std::string script = scriptIndex >= 0 ? scripts[static_cast<size_t>(scriptIndex)] : std::string();
    // Unlike the script index, an event index out of range becomes -1, meaning no event is
    // selected.
    IntT eventIndex = om_DlgGetState(dlg, NWSPaletteItem::Events);
    std::vector<std::string> events;
    if (!script.empty()) om_NWSListEventNames(scriptsDoc, 0, script, 1, &events);
    if (events.empty()) {
        SetList(dlg, NWSPaletteItem::Events, {Translated("{no events found}")});
        om_DlgDisable(dlg, NWSPaletteItem::Events);
        eventIndex = -1;
    } else {
        for (size_t i = 0; i < events.size(); ++i)
            events[i] = qv::FormatMessage("#%d: ", {static_cast<long long>(i + 1)}) + events[i];
        SetList(dlg, NWSPaletteItem::Events, events);
        if (eventIndex >= static_cast<IntT>(events.size())) eventIndex = -1;
        om_DlgSetState(dlg, NWSPaletteItem::Events, eventIndex);
    }
    for (IntT item = NWSPaletteItem::RunEvent; item <= NWSPaletteItem::EditEvent; ++item)
        if (eventIndex < 0) om_DlgDisable(dlg, item);

    // An empty description shows the translated "{none}" and disables the item.
    auto describe = [&](IntT item, IntT kind, IntT number) {
        std::string text;
        if (!script.empty()) om_NWSGetDescription(scriptsDoc, 0, script, kind, number, &text);
        if (text.empty()) {
            om_DlgSetText(dlg, item, Translated("{none}").c_str(), "");
            om_DlgDisable(dlg, item);
        } else {
            om_DlgSetText(dlg, item, text.c_str(), "");
        }
    };
    describe(NWSPaletteItem::ScriptDescription, 3, 0);
    if (eventIndex >= 0)
        describe(NWSPaletteItem::EventDescription, 4, eventIndex + 1);
    else
        describe(NWSPaletteItem::EventDescription, 4, 0);
}

void om_NWSChooseScriptsDoc(void) {
    F_ObjHandleT dlg = Palette();
    if (!dlg) return;
    // State 0 is the leading "-", so state s is entry s-1. For example, with 5 entries, s=4 is
    // Browse and s=5 is Manage.
    IntT s = om_DlgGetState(dlg, NWSPaletteItem::DocPopup);
    IntT count = static_cast<IntT>(RecentScriptsDocs.size());
    if (s < 1 || s > count) return;
    const std::string entry = RecentScriptsDocs[static_cast<size_t>(s - 1)];
    // Choosing the separator changes nothing.
    if (entry.rfind("--------", 0) == 0) return;
    if (s == count - 1) {
        std::string current = ScriptsDocPath;
        size_t slash = current.find_last_of("\\/");
        // The folder keeps its trailing slash, and it is empty when the current path has no slash.
        std::string folder = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
        StringT chosen = nullptr;
        IntT ok = om_FileChoose(0, Translated("Select scripts document").c_str(), folder.c_str(),
                                FileNameOf(current).c_str(), &chosen, 0, nullptr);
        std::string path(qv::View(chosen));
        om_StrFree(&chosen);
        // A cancelled dialog, an empty answer or a missing file leaves the current document
        // unchanged.
        if (ok != 1 || path.empty() || om_FileExists(path.c_str()) != 1) return;
        StringT normal = om_StrCopy(path.c_str());
        om_PathNormalize(&normal, 0, 0);
        // The new path becomes current before the listed check, so even a path already listed is
        // chosen.
        ScriptsDocPath = qv::View(normal);
        om_StrFree(&normal);
        // A path already listed keeps its place, and the file of recent documents is left as it is.
        std::vector<std::string> stored = StoredRecent();
        std::vector<std::string> updated{ForwardSlashes(ScriptsDocPath)};
        for (const std::string &e : stored)
            if (SameCI(e, updated.front())) return;
        // A new path goes first, ahead of the stored entries, and the menu entries are added back
        // after the file is written.
        updated.insert(updated.end(), stored.begin(), stored.end());
        WriteRecent(updated);
        RecentScriptsDocs = updated;
        AppendMenuEntries();
        return;
    }
    if (s == count) {
        al_ok2("QVRN_GEN_MSG_16");
        // Manage opens the favourites file in the configured text editor.
        om_FileOpenInNotepad(GeneralPreferences.notepadExePath.c_str(), SettingsFiles.scriptsDocFavorites.c_str(),
                             qv::LangMessage("QVRN_GEN_MSG_13").c_str());
        return;
    }
    // Any other entry simply becomes the current path; neither the list nor the file changes.
    StringT normal = om_StrCopy(entry.c_str());
    om_PathNormalize(&normal, 0, 0);
    ScriptsDocPath = qv::View(normal);
    om_StrFree(&normal);
}

void om_NWSRunFromPalette(IntT mode) {
    F_ObjHandleT dlg = Palette();
    // The flags are reset before the palette check, so they are cleared even when no palette is
    // open.
    CancelFlag = 0;
    NodeWizardQuery.reportedErrors = 0;
    if (!dlg) return;
    F_ObjHandleT target = PaletteTarget;
    // A document must be open and have a flow, and a book must be open and have a component.
    bool usable = (F_OBJ_KIND(target) == FO_Doc && om_DocIsOpen(target) && F_ApiGetId(0, target, FP_FirstFlowInDoc)) ||
                  (F_OBJ_KIND(target) == FO_Book && om_BookIsOpen(target) && F_ApiGetId(0, target, FP_FirstComponentInBook));
    FA_errno = 0;
    if (!usable) {
        al_ok2("NWS_GEN_MSG_30");
        return;
    }
    F_ObjHandleT scriptsDoc = om_NWSOpenScriptsDocument(kNWSDocEither, 1, 1);
    if (!scriptsDoc) return;
    // Running a script on the scripts document itself needs the user's confirmation.
    if (scriptsDoc == target && al_yesno2("NWS_GEN_MSG_2") != 1) return;
    IntT scriptIndex = om_DlgGetState(dlg, NWSPaletteItem::Scripts);
    // The list is re-read the same way the refresh builds it, so the selected index maps to the
    // name the user sees.
    std::vector<std::string> scripts = om_NWSListScriptNames(scriptsDoc, 0, 0, -1);
    if (scriptIndex < 0 || static_cast<size_t>(scriptIndex) >= scripts.size()) return;
    const std::string script = scripts[static_cast<size_t>(scriptIndex)];
    IntT eventNumber = -1;
    std::string eventLabel = Translated("(all events)");
    // Mode 4 runs only the selected event (1-based) and labels it as listed, for example "#2:
    // Name". Any other mode passes -1 for all events.
    if (mode == 4) {
        IntT eventIndex = om_DlgGetState(dlg, NWSPaletteItem::Events);
        if (eventIndex < 0) return;
        eventNumber = eventIndex + 1;
        eventLabel = Take(om_DlgGetSelectedLabel(dlg, NWSPaletteItem::Events, ""));
    }
    // Held by reference so that the change at 863 is stored in the preferences.
    IntT &prompt = GeneralPreferences.promptNWScriptGeneralMsgs;
    if (prompt == kPromptAlways || prompt == kPromptOnce) {
        std::string question = qv::FormatMessage(qv::LangMessage("NWS_GEN_MSG_3"),
                                                 {script, eventLabel, FileNameOf(HostGetString(0, target, FP_Path))});
        IntT yes = al_yesno(question.c_str());
        if (prompt == kPromptOnce) al_ok2("NWS_GEN_MSG_4");
        if (yes != 1) return;
    }
    om_DocBringToFront(target, 1);
    IntT ran = om_NWSRunScript(script, scriptsDoc, eventNumber, target, 1);
    if (ran == 1 && (prompt == kPromptAlways || prompt == kPromptOnce)) al_ok2("NWS_GEN_MSG_5");
    // Reached only after the user answered yes, so a prompt set to once asks only until then.
    if (prompt == kPromptOnce) prompt = kPromptAskedOnce;
}
