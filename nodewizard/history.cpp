// The XPath history of the Node Wizard dialogs and the favorites file behind their Add, Get and
// Manage buttons.
#include "nodewizard/history.h"

#include <algorithm>
#include <set>

#include "lib/dialogs/dlgitems.h"
#include "lib/dialogs/generic.h"
#include "lib/dialogs/msgbox.h"
#include "lib/host/paths.h"
#include "lib/host/system_services.h"
#include "lib/host/textfiles.h"
#include "lib/shell_records.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "lib/run_state.h"
#include "resources/dialog_items.h"

namespace {

// Reads the favorites file line by line into strings and frees the host list before returning.
std::vector<std::string> ReadFavorites() {
    F_StringsT lines{};
    om_FileReadLines(SettingsFiles.xpathFavorites.c_str(), &lines);
    std::vector<std::string> out = qv::ReadStrings(&lines);
    F_ApiDeallocateStrings(&lines);
    return out;
}

// Goes through the checked writer, so an unreadable existing file is never overwritten; the
// success flag is dropped here.
void WriteFavorites(const std::vector<std::string> &lines) {
    qv_NWWriteFavoritesFile(SettingsFiles.xpathFavorites, lines);
}

// The favorites files whose refused write the user was told of in this session.
std::set<std::string> RefusedFilesTold;
[[maybe_unused]] const bool resetRefusedFilesTold =
    om_RunStateRegister("favorites files refused", RunStateKind::StartUp, [] { RefusedFilesTold.clear(); });

}  // namespace

// A file counts as refused when it exists and may not be read. The set insert succeeds only for a
// path not seen before, so each path is told about once per session, with the system's reason in
// parentheses when one is given. Success means om_FileWriteLines returned exactly 1.
bool qv_NWWriteFavoritesFile(const std::string &path, const std::vector<std::string> &lines) {
    std::string why;
    if (!qv::sys::PathIsFree(path) && !qv::sys::MayRead(path, &why)) {
        if (RefusedFilesTold.insert(path).second) {
            std::string text = qv::FormatMessage(qv::LangMessageOrEnglish("QVRN_GEN_MSG_18"), {path});
            if (!why.empty()) text += "\n\n(" + why + ")";
            al_ok(text.c_str());
        }
        return false;
    }
    F_StringsT list = qv::NewStrings(lines);
    IntT written = om_FileWriteLines(path.c_str(), &list);
    F_ApiDeallocateStrings(&list);
    return written == 1;
}

// The cap is checked before any duplicate is removed. With 24 entries and the expression already
// present, the last entry is dropped, the duplicate is removed, and the list ends at 23. A history
// longer than 24, as loaded from favorites, is never trimmed here.
void om_NWAddToHistory(ConStringT expression) {
    std::string e(qv::View(expression));
    if (XPathHistory.size() == kXPathHistoryLength) XPathHistory.pop_back();
    XPathHistory.erase(std::remove(XPathHistory.begin(), XPathHistory.end(), e), XPathHistory.end());
    XPathHistory.insert(XPathHistory.begin(), e);
}

// An empty text takes the expression from the Quick Finder when it is open, else from the Node
// Wizard. A favorite already in the file is reported and not written; a new one goes to the top.
void om_NWAddFavorite(ConStringT text) {
    std::string favorite(qv::View(text));
    if (favorite.empty()) {
        if (F_ObjHandleT qf = DialogHandles[kDlgQuickFinder])
            favorite = qv::DlgText(qf, QFItem::Expression);
        else if (F_ObjHandleT nw = DialogHandles[kDlgNodeWizard])
            favorite = qv::DlgText(nw, NWItem::Expression);
    }
    if (favorite.empty()) return;
    std::vector<std::string> lines = ReadFavorites();
    if (std::find(lines.begin(), lines.end(), favorite) != lines.end()) {
        al_ok2("NW_GEN_MSG_27");
        return;
    }
    lines.insert(lines.begin(), favorite);
    WriteFavorites(lines);
}

// Replaces the whole history with the file's lines, neither merged with it nor cut to
// kXPathHistoryLength.
void om_NWLoadFavorites(IntT tell) {
    XPathHistory = ReadFavorites();
    if (tell) al_ok2("NW_GEN_MSG_28");
}

// The editor works on a copy of the file's lines, and the file is rewritten only when the editor
// reports OK (1). The edited list is freed after it has been written.
void om_NWManageFavorites() {
    F_StringsT lines = qv::NewStrings(ReadFavorites());
    om_DlgRunListEditor(kDlgListEditor, "XPath Favorites", &lines, -1, 2, 0, "Quorvane - Node Wizard");
    F_ApiDeallocateStrings(&lines);
    if (qv::DlgEditorOk() != 1) return;
    F_StringsT edited = om_DlgGetEditorList(0);
    WriteFavorites(qv::ReadStrings(&edited));
    F_ApiDeallocateStrings(&edited);
}
