// Notification routing: F_ApiNotify hands each notification the plug-in asked for to its
// handler in the table below. Handlers apply condition rules, run event-triggered scripts, open
// the set-up dialog of a just-inserted stylesheet element, rebase relative paths after Save As,
// keep the modeless dialogs current, answer other clients' calls, re-create dialogs and close
// the plug-in's hidden documents when the host quits.
#include "plugin/notify.h"

#include <string>

#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/element_query.h"
#include "lib/host/paths.h"
#include "lib/shell_records.h"
#include "lib/state/cond_settings.h"
#include "lib/state/general_preferences.h"
#include "lib/state/settings_files.h"
#include "lib/state/stylesheet_setup.h"
#include "lib/strings/heapstr.h"
#include "nodewizard/dialogs.h"
#include "nodewizard/scripts_doc.h"
#include "plugin/client_calls.h"
#include "plugin/cond_apply.h"
#include "plugin/cond_settings.h"
#include "plugin/features.h"
#include "plugin/trace.h"
#include "transform/setup.h"
#include "transform/xform.h"

namespace {

// Script events a notification can trigger.
enum ScriptEvent : IntT { kOnDocumentOpen = 1, kOnMarkupOpen = 3, kOnEDDImport = 5, kOnDisplayRefresh = 6 };

// Copies a host string into a std::string and frees the original. The argument must not be used
// afterwards.
std::string Take(StringT s) {
    std::string out(qv::View(s));
    F_ApiDeallocateString(&s);
    return out;
}

// Compares the two strings after qv::FoldCase on both, so letter case does not matter.
bool SameCI(const std::string &a, const std::string &b) { return qv::FoldCase(a) == qv::FoldCase(b); }

// Keeps the open modeless dialogs current.
void Refresh() {
    // Refreshes only the dialogs whose handle is still set, the palette first and then the wizard.
    if (DialogHandles[kDlgNWScripts]) om_NWSRefreshPalette(0, 1);
    if (DialogHandles[kDlgNodeWizard]) om_NWRefreshWizardDialog(1);
}

// The same file: the paths compared ignoring case, in one separator form (the stored scripts
// document path is kept with forward slashes, the host reports backslashes).
bool SamePath(ConStringT a, const std::string &b) {
    // Each path is copied into a heap string, normalized in place, and then copied back and freed
    // by Take.
    auto form = [](std::string_view p) {
        StringT s = qv::NewHeapString(p);
        om_PathNormalize(&s, 1, 0);
        return Take(s);
    };
    // An empty stored path never matches, so an unset ScriptsDocPath never closes the hidden
    // copies.
    return !b.empty() && SameCI(form(qv::View(a)), form(b));
}

// Prefers the document the notification names and falls back on the active document.
F_ObjHandleT OpenedDoc(const NotifyArgs &a) { return a.doc ? a.doc : a.activeDoc; }

void PostOpenDoc(const NotifyArgs &a) {
    // Once PreQuitSession has set quitting, opens run no rules or scripts and do not refresh the
    // dialogs.
    if (NotifyState.quitting) return;
    F_ObjHandleT doc = OpenedDoc(a);
    if (CondTriggerSettings.afterOpenDoc) om_CondApplyRulesToDoc(doc, 1, 0);
    if (GeneralPreferences.nwAllowScriptAutorunning && doc) om_NWSRunEventScripts(doc, kOnDocumentOpen);
    // The notification's text is treated as the opened file's path. Reopening the scripts document
    // closes its hidden working copies.
    if (SamePath(a.text, ScriptsDocPath)) {
        qv_Trace("closes the scripts document's hidden copies");
        om_NWSCloseHiddenCopies(0);
    }
    Refresh();
}

void PostOpenMIF(const NotifyArgs &a) {
    if (NotifyState.quitting) return;
    F_ObjHandleT doc = OpenedDoc(a);
    // NotifyState.lastFunctionCode holds the number of the notification routed just before this
    // one, because qv_RouteNotification sets it at its end. If that number was
    // FV_FC_STRUCTURE_VIEW, the rules are not applied to this MIF open.
    if (CondTriggerSettings.afterOpenMarkup && NotifyState.lastFunctionCode != FV_FC_STRUCTURE_VIEW)
        om_CondApplyRulesToDoc(doc, 1, 0);
    if (GeneralPreferences.nwAllowScriptAutorunning && doc) om_NWSRunEventScripts(doc, kOnMarkupOpen);
    Refresh();
}

void PostOpenMarkup(const NotifyArgs &a) {
    if (NotifyState.quitting) return;
    F_ObjHandleT doc = OpenedDoc(a);
    if (CondTriggerSettings.afterOpenMarkup) om_CondApplyRulesToDoc(doc, 1, 0);
    // SGML and XML opens run the document-open event scripts, not the MIF-open ones.
    if (GeneralPreferences.nwAllowScriptAutorunning && doc) om_NWSRunEventScripts(doc, kOnDocumentOpen);
    Refresh();
}

void PostImportElemDefs(const NotifyArgs &a) {
    // Has no quitting check and works on the active document rather than OpenedDoc.
    if (CondTriggerSettings.afterImportDefs) om_CondApplyRulesToDoc(a.activeDoc, 1, 0);
    if (GeneralPreferences.nwAllowScriptAutorunning && a.activeDoc) om_NWSRunEventScripts(a.activeDoc, kOnEDDImport);
}

void PreFunction(const NotifyArgs &a) {
    // Records the path before Save As so that PostFunction can compare it with the path
    // afterwards.
    if (a.number == FV_FC_SAVE_AS) PluginGlobals.pathBeforeSaveAs = Take(F_ApiGetString(0, a.activeDoc, FP_Path));
}

void PostFunction(const NotifyArgs &a) {
    if (a.number == FV_FC_BOOK_UPDATE) {
        if (CondTriggerSettings.afterBookUpdate) om_CondApplyRulesToBook(a.activeBook, 1, 1);
    } else if (a.number == FV_FC_DISPLAY_REFRESH) {
        if (GeneralPreferences.nwAllowScriptAutorunning && a.activeDoc)
            om_NWSRunEventScripts(a.activeDoc, kOnDisplayRefresh);
    } else if (a.number == FV_FC_SAVE_AS && GeneralPreferences.xformAdjustRelPathsDuringSaveAs) {
        std::string now = Take(F_ApiGetString(0, a.activeDoc, FP_Path));
        const std::string &before = PluginGlobals.pathBeforeSaveAs;
        // Paths that differ only in case count as the same. For example, C:\A\x.fm saved as
        // c:\a\X.FM rebases nothing, while D:\b\x.fm does. An empty recorded path also skips the
        // rebase.
        if (!before.empty() && !SameCI(before, now)) {
            qv_Trace("rebases the source paths saved from " + before);
            om_XformRebaseSourcePaths(a.activeDoc, before.c_str(), 1);
        }
    }
}

// The handler's result becomes the notification's return value to the calling client.
void ClientCall(const NotifyArgs &a) { F_ApiReturnValue(om_ClientHandleCall(a.text)); }

void PreQuitSession(const NotifyArgs &) {
    om_NWSCloseHiddenCopies(0);
    if (F_ObjHandleT settings = om_CondOpenSettingsDoc(0)) om_DocClose(settings, 0);
    // quitting is set last, after the hidden copies and the settings document are closed. The open
    // handlers and PostQuitDoc check it from then on.
    NotifyState.quitting = 1;
}

void PostQuitDoc(const NotifyArgs &) {
    if (!NotifyState.quitting) Refresh();
}

void Nothing(const NotifyArgs &) {}

void PreMouseCommand(const NotifyArgs &a) {
    // Stores 1 when the top byte of the notification number is 1, for example 0x01000005, and 0
    // otherwise. The number is first cast to unsigned so the shift cannot bring in sign bits.
    // PostMouseCommand reads the stored value.
    NotifyState.doubleClick = ((static_cast<UIntT>(a.number) >> 24) & 0xFF) == 1 ? 1 : 0;
}

void PostMouseCommand(const NotifyArgs &a) {
    // The wizard is refreshed whenever the front document or book differs from the one seen at the
    // previous mouse command, with or without a double click.
    if (a.front != NotifyState.lastFront) {
        om_NWRefreshWizardDialog(1);
        NotifyState.lastFront = a.front;
    }
    if (!NotifyState.doubleClick || !GeneralPreferences.xformAllowDblClickEdits) return;
    F_ObjHandleT doc = a.activeDoc, element = 0;
    // In structure view the element comes from the front document, and that call may replace doc.
    // The returned doc is then used for the type check and the set-up.
    if (doc && om_DocIsStructureView(doc))
        element = om_ElementSelectedInFrontDoc(&doc);
    else if (doc)
        element = om_ElementSelected(doc, 1, 1);
    if (!element) return;
    // Only elements with a stylesheet element type open a set-up dialog.
    if (om_XformElementType(doc, element)) om_XformSetUpElement(doc, element);
}

// The stylesheet element type of an inserted tag that has a set-up dialog; XT_None otherwise.
IntT SetUpTypeOfTag(ConStringT tag) {
    IntT type = om_XformTypeOfName(qv::View(tag));
    // Tags whose stylesheet type has no set-up dialog count as XT_None, so the insert handlers
    // treat them like ordinary tags.
    return om_XformHasSetUpDialog(type) ? type : XT_None;
}

void PreInsertElement(const NotifyArgs &a) {
    // Set for every insert, and cleared again by PostInsertElement after any set-up dialog has
    // been opened.
    StylesheetElementSetUp.justInserted = 1;
    if (SetUpTypeOfTag(a.text) == XT_None) return;
    // For set-up tags, the document's insert switch is saved and turned off. PostInsertElement
    // restores the saved value, so the pre and post notifications must arrive in pairs for the
    // same tag.
    NotifyState.savedDocProperty = F_ApiGetInt(0, a.activeDoc, FP_DocInsertSwitch);
    F_ApiSetInt(0, a.activeDoc, FP_DocInsertSwitch, 0);
}

void ApplyToSelectedElement() {
    if (CondTriggerSettings.afterInsertWrap) om_CondApplyRulesToElement(0, 0, 1, 1);
}

void PostInsertElement(const NotifyArgs &a) {
    if (IntT type = SetUpTypeOfTag(a.text); type != XT_None) {
        // For this notification the number carries the inserted element's handle. It is recorded
        // for CancelSetUp in dialog_events.cpp before the set-up dialog opens.
        F_ObjHandleT element = static_cast<F_ObjHandleT>(a.number);
        StylesheetElementSetUp.document = a.activeDoc;
        StylesheetElementSetUp.element = element;
        om_XformOpenSetUpDialog(type, a.activeDoc, element);
        F_ApiSetInt(0, a.activeDoc, FP_DocInsertSwitch, NotifyState.savedDocProperty);
        F_ApiSetInt(a.activeDoc, element, FP_ElementSetUp, 3);
    }
    StylesheetElementSetUp.justInserted = 0;
    // Condition rules apply after every insert, whether or not a set-up dialog opened.
    ApplyToSelectedElement();
}

void PostChangeOrWrap(const NotifyArgs &) { ApplyToSelectedElement(); }

void PostSetAttrValue(const NotifyArgs &) {
    if (CondTriggerSettings.afterAttrEdit) om_CondApplyRulesToElement(0, 0, 1, 1);
}

void PostActiveDocChange(const NotifyArgs &a) {
    // The hidden working copy brought forward by the host (following an error report's link into
    // it) is the user's document from now on, as after the palette's Edit.
    qv_NWSAdoptShownCopy(a.doc);
    if (DialogHandles[kDlgNodeWizard]) om_NWRefreshWizardDialog(1);
    if (DialogHandles[kDlgNWScripts]) om_NWSRefreshPalette(0, 1);
}

void DialogCreate(const NotifyArgs &a) {
    std::string name(qv::View(a.text));
    // Names are compared without regard to case. Any other dialog name is ignored.
    if (SameCI(name, "qv_DialogNodeWizard"))
        om_NWOpenWizardDialog(-1000, -1000, 1);
    else if (SameCI(name, "qv_DialogXPathQuickFinder"))
        om_NWOpenQuickFinder(-1000, -1000, 1);
    else if (SameCI(name, "qv_DialogNWScripts"))
        om_NWSOpenPalette(1);
}

// Routing looks up rows by notification code, and qv_NotificationTable hands out this same array.
// The pre-quit-document row runs nothing but is still traced.
const QvNotification kNotifications[] = {
    {FA_Note_PostOpenDoc, "post-open document", PostOpenDoc},
    {FA_Note_PostOpenMIF, "post-open MIF", PostOpenMIF},
    {FA_Note_PreQuitDoc, "pre-quit document", Nothing},
    {FA_Note_ClientCall, "client call", ClientCall},
    {FA_Note_PreQuitSession, "pre-quit session", PreQuitSession},
    {FA_Note_PostQuitDoc, "post-quit document", PostQuitDoc},
    {FA_Note_PreFunction, "pre-function", PreFunction},
    {FA_Note_PostFunction, "post-function", PostFunction},
    {FA_Note_PreMouseCommand, "pre-mouse command", PreMouseCommand},
    {FA_Note_PostMouseCommand, "post-mouse command", PostMouseCommand},
    {FA_Note_PreInsertElement, "pre-insert element", PreInsertElement},
    {FA_Note_PostInsertElement, "post-insert element", PostInsertElement},
    {FA_Note_PostChangeElement, "post-change element", PostChangeOrWrap},
    {FA_Note_PostWrapElement, "post-wrap element", PostChangeOrWrap},
    {FA_Note_PostSetAttrValue, "post-set attribute value", PostSetAttrValue},
    {FA_Note_PostImportElemDefs, "post-import element definitions", PostImportElemDefs},
    {FA_Note_PostOpenSGML, "post-open SGML", PostOpenMarkup},
    {FA_Note_PostOpenXML, "post-open XML", PostOpenMarkup},
    {FA_Note_PostActiveDocChange, "post-active document change", PostActiveDocChange},
    {FA_Note_Dialog_Create, "dialog create", DialogCreate},
};

}  // namespace

const QvNotification *qv_NotificationTable(int *count) {
    // The count is written only when the pointer is non-null.
    if (count) *count = static_cast<int>(sizeof kNotifications / sizeof kNotifications[0]);
    return kNotifications;
}

void qv_RouteNotification(IntT notification, F_ObjHandleT doc, ConStringT text, IntT number) {
    NotifyArgs a;
    a.doc = doc;
    a.text = text;
    a.number = number;
    FA_errno = 0;
    // Only the first row with a matching code runs.
    for (const QvNotification &n : kNotifications) {
        if (n.code != notification) continue;
        // Named only with the trace on: a client call (one per match for some callers) comes here.
        if (PluginGlobals.traceStartUp) qv_Trace("notification " + std::to_string(notification) + ": " + n.name);
        // A client call reads neither the active document nor the active book.
        if (notification != FA_Note_ClientCall) {
            a.activeDoc = F_ApiGetId(0, 0, FP_ActiveDoc);
            a.activeBook = F_ApiGetId(0, 0, FP_ActiveBook);
            // The front object is the active document, else the active book, and 0 when neither
            // exists. For a client call these fields keep the values NotifyArgs gives them.
            a.front = a.activeDoc ? a.activeDoc : a.activeBook;
        }
        n.handle(a);
        break;
    }
    // Set after every notification, including codes that have no row, so the next PostOpenMIF sees
    // the number of this one.
    NotifyState.lastFunctionCode = number;
}
