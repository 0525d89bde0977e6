// Other actions of Node Wizard Scripts: the children of an OtherActions group, run in document
// order on one match (object properties, table rows and columns, cross-references, selection,
// clipboard and parameters, the target file, prompts, saving and closing, screen updates, exit).
#pragma once

#include <string>
#include <vector>

#include "fdk.h"
#include "lib/strings/function_ref.h"
#include "nodewizard/script_values.h"


// The other actions, from the action element's tag (ignoring case); None for any other tag.
enum class NWSOtherCode {
    None, SetProperty, GetProperty, AddObject, DeleteObject, UpdateXRefs, RefreshEDD, SelectMatch, GetMiscData,
    SetActiveFile, SetParameter, GetParameter, DoMessaging, ExitScript, SaveFile, CloseFile, CloseAllOpenedFiles,
    DisableScreenUpdates, EnableScreenUpdates,
};

// What the first child's tag T selects: the object property whose keyword T contains (the first
// of the list that does), the row or column to add or delete, or the prompt.
enum class NWSOtherOption {
    None,
    // object properties, in the order their keywords are tested
    ImportObFile, XRefName, XRefSrcText, XRefSrcFile, MTypeName, MText, PageNumInt, PageNumStr, PgfTag, TblTag,
    TblColumnWidth, Filename, Filefolder, Filepath,
    // Add_object and Delete_object
    RowAbove, RowBelow, ColumnLeft, ColumnRight, DeleteRow, DeleteColumn,
    // Do_messaging
    YesNo, NoYes, OkCancel, CancelOk, FileBrowser, PathBrowser, StringEntry, OkPrompt,
};

// One child of an OtherActions group as read: the action element B, its first child E with E's
// tag and value source, and what B's tag needs of them.
struct NWSOtherAction {
    F_ObjHandleT elem = 0;      // B
    NWSOtherCode code = NWSOtherCode::None;  // from B's tag
    NWSOtherOption option = NWSOtherOption::None;  // from E's tag
    F_ObjHandleT first = 0;     // E, B's first child
    NWSValue firstValue;        // E's value source (worked out for every action that has an E)
    // The name or path B's tag reads: Set_parameter E's text, Get_parameter and Set_active_file B's.
    std::string text;
    NWSValue ownValue;          // Set_parameter: B's own value source
    // Object properties: the Apply_to_parameter (E itself or below E) a produced value goes to,
    // and E's children, the path options of a produced path.
    bool hasApplyTo = false;
    std::string applyTo;
    std::vector<std::string> pathOptions;
    // Prompts: E's Result child, the parameter the answer goes to.
    bool hasResult = false;
    std::string resultName;
};

// Reads the children of an OtherActions group.
std::vector<NWSOtherAction> om_NWSReadOtherActions(F_ObjHandleT scriptsDoc, F_ObjHandleT group);
// Told after each action the document it worked on (0: none), answers whether the group's
// actions were read again (an action on the scripts document); then *actions is the group's list
// as the document now holds it (nullptr when the group or the action is gone) and *place the
// action's place in it.
using NWSAfterOtherAction =
    qv::FunctionRef<bool(F_ObjHandleT actedOn, F_ObjHandleT action, const std::vector<NWSOtherAction> **actions,
                         size_t *place)>;
// Runs the group's actions (as read) in order on the match; *newTarget is the document a
// Set_active_file action switched to, else 0. Nothing when any of the four ids is 0 or the
// matched element has no content. After an action that had the group read again, the group goes
// on after that action as the document now holds it.
IntT om_NWSRunOtherActions(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<NWSOtherAction> &actions,
                           F_ObjHandleT targetDoc, F_ObjHandleT matched, IntT reportOther, F_ObjHandleT *newTarget,
                           NWSAfterOtherAction after);
// Applies the path options (the tags Prefer_relative_path, Prefer_filename_only,
// Use_back_slashes, Use_forward_slashes; Prefer_absolute_path leaves it) to *path in order.
void om_NWSApplyPathOptions(const std::vector<std::string> &options, F_ObjHandleT targetDoc, StringT *path);
