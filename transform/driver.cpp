// The transformation driver: the launch palette and its refusals, preparing the target (save,
// duplicate, open a book's components), the per-document run that walks the Main flow and
// hands each stylesheet element to its processor, and the end of a run.
#include <algorithm>
#include <optional>

#include "lib/dialogs/dlgitems.h"
#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/state/general_preferences.h"
#include "lib/host/attributes.h"
#include "lib/host/books.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_query.h"
#include "lib/host/element_walk.h"
#include "lib/host/hostui.h"
#include "lib/shell_records.h"
#include "lib/strings/heapstr.h"
#include "lib/translation/lang.h"
#include "resources/dialog_items.h"
#include "transform/xform.h"
#include "transform/xform_internal.h"
#include "xpath/xpath.h"

namespace {

// Group name under which the dialog title and items are looked up for translation.
const char *const kLaunchGroup = "Quorvane - Launch Transformation";

// Returns a reference into DialogHandles, so assigning through it records or clears the open
// launch dialog; zero means no dialog is open.
F_ObjHandleT &Launch() { return DialogHandles[kDlgTransformationSetup]; }

// Keeps only the last 50 characters of a long path behind "...": a 60-character path becomes "..."
// plus its final 50 characters, 53 in all, while paths up to 50 pass unchanged.
std::string Shortened(const std::string &path) {
    return path.size() > 50 ? "..." + path.substr(path.size() - 50) : path;
}

// Cuts at the last backslash and keeps it, so "C:\docs\manual.book" gives "C:\docs\"; a path with
// no backslash gives an empty string.
std::string FolderOf(const std::string &path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Compares byte by byte after tolower; the cast to unsigned char keeps bytes above 127 from
// reaching tolower as negative values.
bool EqualCI(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Asks under a prompt setting (1 always, 2 once then 4, else never): 1 to go on.
int AskUnder(IntT &setting, const std::string &text, const std::string &onceNote) {
    if (setting == kPromptAlways) return al_yesno(text.c_str());
    if (setting == kPromptOnce) {
        int yes = al_yesno((text + onceNote).c_str());
        if (yes) setting = kPromptAskedOnce;
        return yes;
    }
    // A setting that is neither always nor once never asks, and counts as yes.
    return 1;
}

// Support address inserted into the critical-error message of a failed book preparation.
const char *const kSupport = "support@orlemeadow.example";

// After a processor: skip its subtree (or enter it) and act on it.
enum class After { None, Unwrap, Delete };

}  // namespace

// Syncs the duplicate checkbox into XformRunState and greys the controls that do not apply; does
// nothing while no launch dialog is open.
void om_XformUpdateDuplicateControls() {
    F_ObjHandleT dlg = Launch();
    if (!dlg) return;
    XformRunState.duplicate = om_DlgIsChecked(dlg, LaunchItem::Duplicate);
    om_DlgSetLabel(dlg, LaunchItem::Folder, Shortened(XformRunState.duplicateFolder).c_str(), "");
    // The duplicate folder only matters for a book: a document's duplicate is saved beside the
    // original, so the folder controls stay enabled only for a duplicated book.
    bool bookDup = XformRunState.targetIsBook && XformRunState.duplicate;
    for (IntT i : {LaunchItem::FolderLabel, LaunchItem::ChooseFolder, LaunchItem::Folder})
        bookDup ? om_DlgEnable(dlg, i) : om_DlgDisable(dlg, i);
    // The warning lines follow the checkbox alone, for books and documents alike.
    for (IntT i : {LaunchItem::WarningLine1, LaunchItem::WarningLine2})
        XformRunState.duplicate ? om_DlgEnable(dlg, i) : om_DlgDisable(dlg, i);
}

// Validates the launch choices; answering FV_DlgNoDismiss refuses the dismissal so the user can
// correct the dialog.
void om_XformCheckDuplicateOptions() {
    F_ObjHandleT dlg = Launch();
    // Without a dialog, as in an external launch, the duplicate choice already in the run state
    // stands.
    XformRunState.duplicate = dlg ? om_DlgIsChecked(dlg, LaunchItem::Duplicate) : XformRunState.duplicate;
    if (XformRunState.targetIsBook && XformRunState.duplicate) {
        // "None" is the value qv_XformSetLaunchFolder stores for a null or empty folder.
        if (XformRunState.duplicateFolder == "None") {
            al_ok("You have selected to duplicate a book for transformation, but have not specified a folder for the "
                  "duplicate book.");
            F_ApiReturnValue(FV_DlgNoDismiss);
            return;
        }
        std::string bookFolder = FolderOf(XformHostString(0, XformRunState.target, FP_Path));
        // Case is ignored, so "C:\Docs\" and "c:\docs\" count as the same folder.
        if (EqualCI(XformRunState.duplicateFolder, bookFolder)) {
            al_ok("You have selected to duplicate a book for transformation, but have specified the same folder as "
                  "the original book. The selected folder for the new book must be different than the original "
                  "book's folder.");
            F_ApiReturnValue(FV_DlgNoDismiss);
            return;
        }
    }
    // Only a run without a duplicate changes the source files, so only it is warned about; a
    // declined warning keeps the dialog open.
    if (!XformRunState.duplicate &&
        !AskUnder(GeneralPreferences.promptXformSourceFileWarning,
                  "You have chosen to perform a transformation on a book or document without creating a duplicate "
                  "first. Transformations can cause sweeping, irreversible changes, which in this case will occur on "
                  "your source file(s).  Are you sure you want to continue?\n\nIf you do choose to continue, note that "
                  "Quorvane does not save any files after transformation, so you can still close the file(s) "
                  "afterwards WITHOUT SAVING CHANGES to restore them.",
                  "\n\nNOTE: You have your preferences set to display this warning only once. Unless you adjust your "
                  "preferences, you will not see this warning again during this session."))
        F_ApiReturnValue(FV_DlgNoDismiss);
}

void qv_XformSetLaunchFolder(ConStringT folder) {
    // A null or empty folder becomes the "None" marker checked at the dialog's dismissal.
    XformRunState.duplicateFolder = folder && *folder ? folder : "None";
}

// Transforms d in place, walking its Main element; s is the document fronted and used for error
// reports, d itself when null. Returns an XformResult and leaves StatusCode and CancelFlag set for
// the caller.
IntT om_XformTransformDocument(F_ObjHandleT d, F_ObjHandleT s) {
    if (!s) s = d;
    StatusCode = 0;
    CancelFlag = 0;
    ElementWalkState.lastMove = WalkDown;
    ElementWalkState.enabled = 1;
    // d is dropped from the list of files opened by the run, so the end of the launch cannot close
    // the document being transformed.
    XformOpenedFiles.erase(std::remove(XformOpenedFiles.begin(), XformOpenedFiles.end(), d), XformOpenedFiles.end());
    XformTickCounter = 0;
    XformRunState.escCounter = 0;
    // A document without a highest-level Main element is refused with StatusNoStructure; a book
    // run passes over such a component.
    F_ObjHandleT root = om_ElementHighestLevel(d, "Main", 0);
    if (!root) {
        StatusCode = StatusNoStructure;
        CancelFlag = 1;
        return XformResult::NoStructure;
    }
    om_XformOpenProgress();
    om_XformUpdateProgress(d, 2, 0);
    // Any stylesheet fault is found before the first edit, so an invalid stylesheet leaves the
    // document unchanged; the returned element is where the fault is reported.
    F_ObjHandleT failing = om_XformPrepareStylesheet(d, 1);
    if (!StatusCode) {
        XformRunState.spentSequence = om_XPathCompile("QVRN_for-each[@SequenceNumber='Spent']", XformRunState.reportErrors);
    }
    if (StatusCode) {
        F_ApiSetInt(0, d, FP_IsInFront, 1);
        if (XformRunState.reportErrors) om_XformReportError(s, d, failing, StatusCode, XformLevel::Error);
        CancelFlag = 1;
        om_XformCloseProgress();
        return XformResult::StylesheetInvalid;
    }
    om_XformUpdateProgress(d, 1, 0);
    XformRunState.updateXRefs = 0;
    // Remembered for this walk only.
    struct Remembering {
        // The constructor turns the keeping of written attributes and element types on; the
        // destructor turns it off on every return below, failed or not.
        Remembering() {
            XformKeepWritten(1);
            XformKeepTypes(1);
        }
        ~Remembering() {
            XformKeepWritten(0);
            XformKeepTypes(0);
        }
    } remembering;
    ElementWalkState.lastMove = WalkDown;
    ElementWalkState.enabled = 1;
    // The walk starts after root and ends when it climbs back up to root, or when no element
    // follows.
    F_ObjHandleT e = om_ElementNextInDocOrder(d, root);
    F_ObjHandleT stopped = 0;
    while (e && !(e == root && ElementWalkState.lastMove == WalkUp)) {
        // An element reached on the way back up has had its turn going down, so it is given no
        // type and only stepped past.
        bool up = ElementWalkState.lastMove == WalkUp;
        om_XformTickProgress();
        // Cancel is polled on the 202nd pass and every 202 passes after: the counter climbs from 0
        // to 201 before the poll resets it.
        if (XformRunState.escCounter > 200) {
            om_PollUserCancel();
            XformRunState.escCounter = 0;
            if (StatusCode == StatusCancelled) {
                stopped = e;
                break;
            }
        } else {
            ++XformRunState.escCounter;
        }
        IntT t = up ? XT_None : om_XformElementType(d, e);
        // Cleared per element, so any status after the switch comes from this element's processor.
        StatusCode = 0;
        std::optional<XformAttrs> attrs;
        if (t != XT_None) {
            // Attributes written to e by an earlier processor are taken over before being
            // forgotten; otherwise they are read from the element.
            if (XformAttrs *kept = XformWritten(d, e)) attrs.emplace(std::move(*kept));
            else attrs.emplace(d, e);
            XformForgetWritten(e);
            // The cache points into attrs, which ends with this pass, so it is cleared at once
            // after the switch.
            XformSetCachedAttrs(d, e, &*attrs);
        }
        // Only a qvrn_element attribute of exactly "Preserve" keeps the stylesheet element in the
        // output; untyped elements get XD_Remove but no After action.
        const IntT keep = attrs && attrs->Raw("qvrn_element") == "Preserve" ? XD_Keep : XD_Remove;
        F_ObjHandleT next = 0;
        bool haveNext = false;
        After after = After::None;
        bool enter = false;
        switch (t) {
        case XT_CopyOf:
        case XT_ValueOf:
            om_XformRunCopyOf(d, e, t);
            after = keep == XD_Keep ? After::None : After::Unwrap;
            break;
        case XT_CreateXRef:
            om_XformRunCreateXRef(d, s, e);
            after = keep == XD_Keep ? After::None : After::Unwrap;
            break;
        case XT_SetAttribute:
        case XT_SetMarker:
            om_XformRunSetAttribute(d, e, t);
            after = keep == XD_Keep ? After::None : After::Delete;
            break;
        case XT_ForEach:
            om_XformRunForEach(d, e);
            // A for-each is deleted even when marked Preserve.
            after = After::Delete;
            break;
        case XT_If:
            // If and Choose decide where the walk goes next and return that element.
            next = om_XformRunIf(d, e);
            haveNext = true;
            break;
        case XT_Choose:
            next = om_XformRunChoose(d, e);
            haveNext = true;
            break;
        case XT_When:
        case XT_Otherwise:
            // A when or otherwise reached by the walk, rather than through its choose, is a fault.
            StatusCode = XformErr::Critical;
            break;
        case XT_Table: {
            // On success the table processor returns the element to continue from; on a failure
            // other than cancel, a distinct non-null result moves the report to the table made.
            F_ObjHandleT r = om_XformRunTable(d, e);
            if (!StatusCode) {
                next = r;
                haveNext = true;
            } else if (StatusCode != StatusCancelled && r != e && r) {
                // The table was made but a row failed: the failure is reported at the table.
                e = r;
            }
            break;
        }
        case XT_Template:
            // A template call's content is entered, so the elements it brought in are walked next.
            om_XformRunTemplateCall(d, e);
            enter = true;
            after = keep == XD_Keep ? After::None : After::Unwrap;
            break;
        case XT_Param:
            // A kept param is stepped past in document order; an unkept one is entered and then
            // unwrapped.
            om_XformRunParam(d, e);
            if (keep != XD_Keep) {
                enter = true;
                after = After::Unwrap;
            }
            break;
        default:
            break;
        }
        XformSetCachedAttrs(0, 0, nullptr);
        if (StatusCode) {
            stopped = e;
            break;
        }
        if (haveNext) {
            e = next;
            continue;
        }
        // Untyped elements, types from XT_TableTitle through XT_Sort, and kept params just step in
        // document order, which descends into their children.
        if (t == XT_None || (t >= XT_TableTitle && t <= XT_Sort) || (t == XT_Param && !enter)) {
            e = om_ElementNextInDocOrder(d, e);
            continue;
        }
        // Skip (or enter) the element, then act on it.
        F_ObjHandleT done = e;
        ElementWalkState.enabled = 1;
        // The direction set here decides whether the next tagged element is searched inside done
        // (down) or after its subtree (up).
        ElementWalkState.lastMove = enter ? WalkDown : WalkUp;
        e = om_ElementNextTagged(d, done);
        if (e == done) {  // entered but nothing tagged inside: go on after it
            ElementWalkState.lastMove = WalkUp;
            e = om_ElementNextTagged(d, done);
        }
        // The next element is found before done is unwrapped or deleted, since done is gone
        // afterwards; unwrapping keeps entered children, so e survives.
        bool upNext = ElementWalkState.lastMove == WalkUp;
        if (after == After::Unwrap) XformUnwrap(d, done);
        else if (after == After::Delete) F_ApiDelete(d, done);
        // The direction found for e is restored after the edit, so the next pass treats e as
        // reached downward or upward exactly as it was found.
        ElementWalkState.lastMove = upNext ? WalkUp : WalkDown;
        ElementWalkState.enabled = 1;
    }
    // A failed or cancelled walk leaves its earlier edits in place; the document is brought
    // forward and the fault reported at the element where the walk stopped.
    if (StatusCode) {
        F_ApiSetInt(0, d, FP_IsOnScreen, 1);
        F_ApiSetInt(0, d, FP_IsInFront, 1);
        if (XformRunState.reportErrors) om_XformReportError(s, d, stopped, StatusCode, XformLevel::Error);
        CancelFlag = 1;
        om_XformCloseProgress();
        return XformResult::RunFailed;
    }
    // Fronting s and then d leaves d on top; on success the progress display stays open for
    // om_XformLaunch to close.
    F_ApiSetInt(0, d, FP_IsOnScreen, 1);
    F_ApiSetInt(0, s, FP_IsInFront, 1);
    F_ApiSetInt(0, d, FP_IsInFront, 1);
    // updateXRefs, cleared before the walk, is set only by the processors, so cross-references are
    // updated only when one asked for it.
    if (XformRunState.updateXRefs) F_ApiUpdateXRefs(d, 7);
    F_ApiSimpleImportElementDefs(d, d, 11);
    return XformResult::Done;
}

// Transforms each document component of the prepared book in order; returns the last component's
// result, or 0 for a book with no document components.
IntT om_XformTransformBook(F_ObjHandleT b) {
    XformRunState.escCounter = 0;
    StatusCode = 0;
    CancelFlag = 0;
    F_ObjHandleT target = om_XformPrepareBookComponents(b, XformRunState.reportErrors);
    // A CancelFlag of 1 means preparation already ended the run; a null book without it gets the
    // generic message.
    if (CancelFlag == 1) return XformResult::NotRun;
    if (!target) {
        al_ok(("An unknown, critical error occurred while attempting to prepare the book for transformation. Please "
               "contact Orle Meadow at " + std::string(kSupport) + ".").c_str());
        return XformResult::NotRun;
    }
    IntT result = 0;
    for (F_ObjHandleT comp : BookDocComponents(target)) {
        F_ObjHandleT d = om_BookComponentFindDoc(target, comp);
        // A component without an open document is allowed only when the user chose to skip it
        // during preparation.
        if (!d) {
            const auto &skipped = XformRunState.skippedComponents;
            if (std::find(skipped.begin(), skipped.end(), comp) != skipped.end()) continue;
            al_ok("An unknown, critical error occurred during book transformation. A component believed to be open "
                  "could not be located. Please contact Orle Meadow for technical support.");
            CancelFlag = 1;
            return XformResult::RunFailed;
        }
        result = om_XformTransformDocument(d, d);
        // A component without structure is passed over; its result stands when it is the last.
        if (StatusCode == StatusNoStructure) {
            StatusCode = 0;
            CancelFlag = 0;
            continue;
        }
        // Any other cancellation stops the book; components already transformed keep their
        // changes.
        if (CancelFlag == 1) break;
    }
    F_ApiSetInt(0, target, FP_IsInFront, 1);
    // The prepared book, which may be the duplicate, becomes the run target for the close-up in
    // om_XformLaunch.
    XformRunState.target = target;
    return result;
}

// Runs a whole transformation: mode 0 is the interactive launch through the dialog, mode 1 the
// external call from om_XformTransformFile; openOnly 1 only opens the dialog modelessly.
IntT om_XformLaunch(IntT mode, IntT openOnly, IntT translate) {
    XformRunState.escCounter = 0;
    CancelFlag = 0;
    StatusCode = 0;
    // No dialog is open until one is opened below, so the dialog callbacks see zero otherwise.
    Launch() = 0;
    // The active document is preferred; only without one is the active book the target.
    if (mode == 0 && openOnly == 0) {
        XformRunState.reportErrors = 1;
        XformRunState.target = F_ApiGetId(0, 0, FP_ActiveDoc);
        XformRunState.targetIsBook = 0;
        if (!XformRunState.target) {
            XformRunState.target = F_ApiGetId(0, 0, FP_ActiveBook);
            XformRunState.targetIsBook = 1;
        }
        if (!XformRunState.target) {
            al_ok("No active book or document.  Cannot continue.");
            return 0;
        }
        FA_errno = 0;
        F_ObjHandleT dlg = F_ApiOpenResource(FO_DialogResource, "qv_DialogTransformationSetup");
        if (!dlg) {
            al_ok("A critical error occurred opening the dialog box. Contact Quorvane support");
            CancelFlag = 1;
            return 0;
        }
        Launch() = dlg;
        StringT title = om_LangTranslate(kLaunchGroup,
                                         XformRunState.targetIsBook ? "Transform Book" : "Transform Document", 0, 1);
        F_ApiSetString(0, dlg, FP_Label, title ? title : "");
        om_StrFree(&title);
        om_DlgSetLabel(dlg, LaunchItem::Target, Shortened(XformHostString(0, XformRunState.target, FP_Path)).c_str(),
                       "");
        om_DlgSetChecked(dlg, LaunchItem::Duplicate, XformRunState.duplicate);
        om_XformUpdateDuplicateControls();
        // Runs before the modal dialog, which blocks until dismissed, after which the handle is
        // cleared.
        om_XPathCheckNodeLimit();
        om_DlgStripTildes(dlg);
        if (translate) om_LangTranslateDialog(dlg, "", kLaunchGroup, 0, 0, 0, 0, 0, 0);
        F_ApiModalDialog(kDlgTransformationSetup, dlg);
        Launch() = 0;
    } else if (mode == 0 && openOnly == 1) {
        F_ObjHandleT dlg = F_ApiOpenResource(FO_DialogResource, "qv_DialogTransformationSetup");
        if (!dlg) {
            al_ok("A critical error occurred opening the dialog box. Contact Quorvane support");
            CancelFlag = 1;
            return 0;
        }
        Launch() = dlg;
        om_DlgStripTildes(dlg);
        om_DlgSetLabel(dlg, LaunchItem::Target, "", "");
        om_DlgSetLabel(dlg, LaunchItem::Folder, "", "");
        F_ApiModelessDialog(kDlgTransformationSetup, dlg);
    }
    // CancelFlag 1 here, set for instance by a failed dialog open, ends the launch before anything
    // is saved.
    if (CancelFlag == 1) return 0;
    if (openOnly == 1) return 0;
    // Skipped components from an earlier run must not excuse components of this one.
    XformRunState.skippedComponents.clear();
    // A duplicated book is handled during book preparation; only a duplicated document is made
    // here.
    if (!XformRunState.targetIsBook && XformRunState.duplicate) {
        F_ObjHandleT t = XformRunState.target;
        // Refused before anything is saved, the document itself included.
        if (std::string own = XformDuplicateOntoOriginal(t, GeneralPreferences.xformFilenameAddendum); !own.empty()) {
            if (mode == 1) return XformResult::NotDuplicated;
            al_ok(("The duplicate would be saved as " + own +
                   ", which is the document itself (the same file, or a link to it), so the transformation would "
                   "change the original. Transformation cannot continue.\n\nRemove or rename that file, or change "
                   "the duplicate's file name suffix in the preferences, and try again.")
                      .c_str());
            return 0;
        }
        // The duplicate is opened from the saved file, so unsaved changes are saved first; mode 1
        // saves without asking.
        if (F_ApiGetInt(0, t, FP_DocIsModified) == 1) {
            if (mode == 0) {
                IntT &setting = GeneralPreferences.promptXformUnsavedChangesWarning;
                bool yes = AskUnder(setting,
                                    "Quorvane has detected unsaved changes in the document to be   transformed. In order to "
                                    "duplicate it, Quorvane must save it first. Are you   sure you want to continue?",
                                    "\n\nNOTE: You have your preferences set to display this   message only once. It will not "
                                    "appear again during this session unless you   adjust your preferences.");
                if (setting == kPromptOnce) setting = kPromptAskedOnce;  // shown once, whatever the answer
                if (!yes) return 0;
            }
            // A failed save leaves t null, which skips the duplicate and lands in the error below.
            t = F_ApiSimpleSave(t, XformHostString(0, t, FP_Path).c_str(), 0);
        }
        // Cleared so that only the duplicate's own status is judged.
        StatusCode = 0;
        if (t) t = om_XformDuplicateDocument(t, GeneralPreferences.xformFilenameAddendum);
        if (StatusCode || !t) {
            if (mode == 1) return XformResult::NotDuplicated;
            al_ok("A critical error occurred while attempting to duplicate the document. There   may be server or disk "
                  "errors, or problems with the source document that prevent the   creation of a duplicate.  Or, you "
                  "may not have write permissions to the drive where   the document is stored.  Try closing and "
                  "reopening the document manually to see if any   obvious problems exist.");
            return 0;
        }
        // From here on the run transforms the duplicate; the original stays open untouched.
        XformRunState.target = t;
    }
    // Screen updates are switched back on unconditionally after the run, whatever this preference
    // says.
    if (GeneralPreferences.xformDisableScreenUpdates) om_SessionSetSwitches(0, 0, 0);
    XformOpenedFiles.clear();
    XformRunState.externalXRefs = 0;
    // In mode 1 the params were just copied from the external lists and are kept.
    if (mode == 0) {
        XformParams.names.clear();
        XformParams.values.clear();
        XformParams.externalNames.clear();
        XformParams.externalValues.clear();
    }
    IntT result = 0;
    if (!XformRunState.targetIsBook) {
        // In mode 0 the document active after any duplicate is made is fronted, reports errors and
        // has its selection restored; mode 1 passes 0, so d reports for itself.
        F_ObjHandleT launched = mode == 0 ? F_ApiGetId(0, 0, FP_ActiveDoc) : 0;
        F_TextRangeT sel{};
        if (launched) sel = F_ApiGetTextRange(0, launched, FP_TextSelection);
        result = om_XformTransformDocument(XformRunState.target, launched);
        // The selection restore must not disturb the status the run left, which the structure
        // check below reads.
        IntT status = StatusCode;
        // The launched document is checked to still be a document before its selection and scroll
        // position are restored.
        if (launched && F_ApiGetObjectType(0, launched) == FO_Doc) {
            F_ApiSetTextRange(0, launched, FP_TextSelection, &sel);
            F_ApiScrollToText(launched, &sel);
        }
        StatusCode = status;
        if (StatusCode == StatusNoStructure && mode == 0)
            al_ok("Could not find any structure in the active document. No transformation   took place.");
    } else {
        om_XformOpenProgress();
        om_XformUpdateProgress(XformRunState.target, 1, 0);
        // Taken from the book as launched, before preparation may replace it with its duplicate.
        XformRunState.bookFolder = FolderOf(XformHostString(0, XformRunState.target, FP_Path));
        result = om_XformTransformBook(XformRunState.target);
    }
    om_SessionSetSwitches(1, 1, 0);
    // Files the run opened are closed without saving, except the final target; d itself was
    // removed from the list by its run.
    if (GeneralPreferences.xformCloseOpenedFiles)
        for (F_ObjHandleT id : XformOpenedFiles)
            if (id && id != XformRunState.target) F_ApiClose(id, 1);
    XformOpenedFiles.clear();
    om_XformCloseProgress();
    // Messages are only shown in mode 0; external calls report through the return value.
    if (CancelFlag == 0 && mode == 0) al_ok("Transformation complete.");
    if (XformRunState.externalXRefs && mode == 0 && CancelFlag == 0) {
        std::string text =
            "During transformation, Quorvane created one or more external cross-references   with an "
            "QVRN_create-xref element. The source file(s) targeted by these new cross-references   must be saved in "
            "order to preserve the links, because the target elements had their ID   attributes set accordingly. If "
            "you do not save these source files,   the cross-references will be   unresolved the next time you open "
            "the transformed document(s).\n\n  If any of these source files were opened by Quorvane, they remain "
            "open now, even if   you have your preferences set to close all source files opened by Quorvane.  "
            "Please   see your User Guide for more information on this issue.";
        // Same prompt rules as AskUnder, but only informing: once shown under the once setting, it
        // is not shown again.
        if (GeneralPreferences.promptXformCreateXRefWarning == kPromptAlways) {
            al_ok(text.c_str());
        } else if (GeneralPreferences.promptXformCreateXRefWarning == kPromptOnce) {
            al_ok((text + "\n\nNOTE: You have your   preferences set to   show this warning only once. Unless you "
                          "adjust your preferences, it will not appear   again during this session.")
                      .c_str());
            GeneralPreferences.promptXformCreateXRefWarning = kPromptAskedOnce;
        }
    }
    // An external call may have turned reporting off; the next launch reports by default.
    XformRunState.reportErrors = 1;
    // A result of 0 from a run that was not cancelled is replaced by the target's handle.
    if (result == 0 && CancelFlag == 0) result = static_cast<IntT>(XformRunState.target);
    else if (result == 0) result = 0;
    return result;
}

// External entry point: target may be a book or a document, folder "NULL" in any case means no
// duplicate, and report decides whether errors are shown.
IntT om_XformTransformFile(F_ObjHandleT target, const std::string &folder, IntT report) {
    XformRunState.target = target;
    XformRunState.targetIsBook = F_OBJ_KIND(target) == FO_Book ? 1 : 0;
    if (EqualCI(folder, "NULL")) {
        XformRunState.duplicate = 0;
    } else {
        XformRunState.duplicate = 1;
        // A backslash is appended when missing, so "D:\out" becomes "D:\out\".
        XformRunState.duplicateFolder = XformFolderPrefix(folder);
    }
    XformRunState.reportErrors = report;
    // The externally supplied params become the run's params, since mode 1 does not clear them.
    XformParams.names = XformParams.externalNames;
    XformParams.values = XformParams.externalValues;
    return om_XformLaunch(1, 0, 0);
}
