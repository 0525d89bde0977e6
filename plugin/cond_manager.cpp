// The Condition Manager: the modal dialog that edits the condition settings document's rules and
// trigger settings. Every change goes straight into the (invisibly open) settings document; OK
// saves it and reads the settings again, Cancel closes it unsaved, so nothing of the session
// changes. An OK whose save fails is told and keeps the dialog and the document with the changes.
#include <algorithm>
#include <utility>

#include "lib/dialogs/dlgitems.h"
#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/shell_records.h"
#include "lib/strings/heapstr.h"
#include "lib/translation/lang.h"
#include "plugin/cond_settings.h"
#include "resources/dialog_items.h"
#include "xpath/xpath.h"

namespace {

// The trigger check boxes: item, settings attribute, field.
struct TriggerBox {
    IntT item;
    const char *attr;
    // A pointer to a member, so one row both fills the box from CondTriggerSettings when the
    // dialog opens and names the attribute that OK writes the box's state to.
    IntT CondTriggerSettingsT::*field;
};
// om_CondFillManagerDialog reads this table to fill the boxes and om_CondSaveTriggerSettings reads
// it to write them as flags. The two warning prompts and ShowAllFirst are not in the table and are
// handled one by one in both places.
const TriggerBox kTriggerBoxes[] = {
    {CondItem::InsertWrap, "Setting14", &CondTriggerSettingsT::afterInsertWrap},
    {CondItem::EditAttrs, "Setting15", &CondTriggerSettingsT::afterAttrEdit},
    {CondItem::OpenFm, "Setting16", &CondTriggerSettingsT::afterOpenDoc},
    {CondItem::OpenMarkup, "Setting20", &CondTriggerSettingsT::afterOpenMarkup},
    {CondItem::ImportEdds, "Setting17", &CondTriggerSettingsT::afterImportDefs},
    {CondItem::UpdateBooks, "Setting18", &CondTriggerSettingsT::afterBookUpdate},
};

// The rule check boxes and the rule attribute each writes.
struct RuleBox {
    IntT item;
    const char *attr;
};
// The fill ticks a box only when its attribute reads exactly "True". om_CondToggleRuleFlag finds
// the row by dialog item and writes "True" or "False".
const RuleBox kRuleBoxes[] = {
    {CondItem::RuleActive, "SettingIsActive"},
    {CondItem::ClearExisting, "ClearExistingConditions"},
    {CondItem::CreateConditions, "CreateConditions"},
    {CondItem::ParentToo, "DoParentToo"},
};

// Only direct children of the container with exactly this tag count as rules. Any other child is
// skipped, so it never shows in the list.
constexpr const char *kRuleTag = "AutoApplicationSetting";
constexpr const char *kCritical = "A critical error occurred opening the dialog box. Please contact Orle Meadow.";

// 0 after om_CondOpenManagerDialog has closed the dialog or failed to open it. Every handler below
// returns at once when it gets 0.
F_ObjHandleT Dlg() { return DialogHandles[kDlgConditionManager]; }

// RuleElements treats a 0 result as a document with no rules, which leaves both lists empty.
F_ObjHandleT Container(F_ObjHandleT doc) {
    return om_ElementFindByAttr(doc, 0, "AutoApplicationSettings", "*", "*", "");
}

// The rule elements of the container, in document order.
std::vector<F_ObjHandleT> RuleElements(F_ObjHandleT doc) {
    std::vector<F_ObjHandleT> out;
    F_ObjHandleT container = Container(doc);
    // Only direct children are walked, in sibling order. The index of a rule here is therefore the
    // index of its label in ExprList, and om_CondLoadRules uses the same walk.
    for (F_ObjHandleT c = container ? F_ApiGetId(doc, container, FP_FirstChildElement) : 0; c;
         c = F_ApiGetId(doc, c, FP_NextSiblingElement))
        if (HostElementDefName(doc, c) == kRuleTag) out.push_back(c);
    return out;
}

std::string Expression(F_ObjHandleT doc, F_ObjHandleT rule) {
    std::string v;
    om_AttrGetValue(doc, rule, "Expression", &v);
    return v;
}

IntT IsTrue(F_ObjHandleT doc, F_ObjHandleT rule, const char *attr) {
    std::string v;
    om_AttrGetValue(doc, rule, attr, &v);
    // Only the exact text "True" counts. "true", "1" or any other text reads as 0.
    return v == "True" ? 1 : 0;
}

// The list item and the text box of an operation's kind (2 expressions, 1 conditions).
IntT ListItem(IntT kind) { return kind == 2 ? CondItem::ExprList : CondItem::CondList; }
// Any kind other than 2 is treated as the condition list and the condition text box.
IntT TextItem(IntT kind) { return kind == 2 ? CondItem::ExprText : CondItem::CondText; }

// Turns the list state into an index that is safe to use on the labels. A state below 0, or at or
// past count (for example state 3 with 3 labels), gives -1, and callers index only when the result
// is 0 or more.
IntT Selected(F_ObjHandleT dlg, IntT item, size_t count) {
    IntT i = om_DlgGetState(dlg, item);
    return i >= 0 && static_cast<size_t>(i) < count ? i : -1;
}

// Sets a list's entries and its selection (-1 none; clamped to the last entry).
void SetList(F_ObjHandleT dlg, IntT item, const std::vector<std::string> &labels, IntT selected) {
    qv::DlgSetLabels(dlg, item, labels);
    IntT n = static_cast<IntT>(labels.size());
    // Example: 3 labels with selected 7 select entry 2. An empty list or a negative selection
    // gives -1.
    om_DlgSetState(dlg, item, n == 0 || selected < 0 ? -1 : std::min(selected, n - 1));
}

// Compiles an expression of a rule as the rules run it, with error reports; 1 when it compiles.
bool ExpressionCompiles(const std::string &text) {
    // Wrapped as om_CondLoadRules wraps each stored expression, so an expression accepted here is
    // compiled in the same form when the rules are read.
    std::string wrapped = text;
    om_CondWrapAsSelfPredicate(&wrapped);
    // The compile is bracketed by saving and restoring the clipboard, as are the other XPath calls
    // and the element move in these files.
    F_ApiSaveClipboard();
    IntT seq = om_XPathCompile(wrapped, 1);
    F_ApiRestoreClipboard();
    // A sequence number counts only when it is positive and not past XPathLastSequenceNumber.
    // Anything else is treated as a failed compile.
    return seq > 0 && seq <= XPathLastSequenceNumber;
}

void SetConditions(F_ObjHandleT doc, F_ObjHandleT rule, const std::vector<std::string> &names) {
    // With rule 0 (no expression selected), the edited list stays in the dialog only and the
    // document is not touched.
    if (rule) om_AttrSetValues(doc, rule, "Conditions", -1, names, 0);
}

}  // namespace

// Maps the selected expression label back to its element by its text. This relies on add and edit
// refusing duplicate expressions; if two rules did share a text, the first in document order would
// be returned. Returns 0 when there is no dialog, no document or no selection.
F_ObjHandleT om_CondCurrentRuleElement() {
    F_ObjHandleT dlg = Dlg();
    // Opened without a report, so a missing document just gives 0 here.
    F_ObjHandleT doc = om_CondOpenSettingsDoc(0);
    if (!dlg || !doc) return 0;
    std::vector<std::string> labels = qv::DlgLabels(dlg, CondItem::ExprList);
    IntT i = Selected(dlg, CondItem::ExprList, labels.size());
    if (i < 0) return 0;
    // The expression is compared exactly: "*" is a rule's text here, not a wildcard.
    for (F_ObjHandleT r : RuleElements(doc))
        if (Expression(doc, r) == labels[static_cast<size_t>(i)]) return r;
    return 0;
}

// Rebuilds both lists and the rule boxes from the document after each change. Without initial, the
// current list states are kept and clamped by SetList, so a selection survives the refresh.
void om_CondFillManagerDialog(IntT initial, IntT selectFirstCondition) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(0);
    if (!dlg || !doc) return;
    // The trigger boxes are filled from the loaded settings only when the dialog opens. Later
    // refreshes leave the user's unsaved ticks alone.
    if (initial) {
        for (const TriggerBox &b : kTriggerBoxes) om_DlgSetChecked(dlg, b.item, CondTriggerSettings.*b.field);
        om_DlgSetPromptCheckBox(dlg, CondItem::WarnMissing, CondTriggerSettings.warnMissingTag);
        om_DlgSetPromptCheckBox(dlg, CondItem::WarnCreated, CondTriggerSettings.warnCreatedTag);
        om_DlgSetChecked(dlg, CondItem::ShowAllFirst, CondTriggerSettings.showAllFirst);
    }
    std::vector<F_ObjHandleT> rules = RuleElements(doc);
    std::vector<std::string> expressions;
    for (F_ObjHandleT r : rules) expressions.push_back(Expression(doc, r));
    // The expression list must be set before om_CondCurrentRuleElement runs, because that function
    // reads the selection from the dialog. Example: a kept state of 4 with only 3 rules left
    // becomes 2.
    SetList(dlg, CondItem::ExprList, expressions, initial ? 0 : om_DlgGetState(dlg, CondItem::ExprList));
    if (!rules.empty()) {
        // When the kept state was negative, rule is 0 here. The condition list is then emptied and
        // the rule boxes are unticked.
        F_ObjHandleT rule = om_CondCurrentRuleElement();
        std::vector<std::string> conditions = rule ? om_AttrGetValues(doc, rule, "Conditions", -1, 0, 0)
                                                   : std::vector<std::string>{};
        // With selectFirstCondition, entry 0 is selected. That happens on opening and after an
        // expression is deleted, so the conditions shown start at the top.
        SetList(dlg, CondItem::CondList, conditions,
                selectFirstCondition ? 0 : om_DlgGetState(dlg, CondItem::CondList));
        IntT e = Selected(dlg, CondItem::ExprList, expressions.size());
        // The expression text box always follows the selection. The condition text box is
        // overwritten only when a condition is selected, so typed text survives an empty condition
        // list.
        om_DlgSetText(dlg, CondItem::ExprText, e >= 0 ? expressions[static_cast<size_t>(e)].c_str() : "", "");
        IntT c = Selected(dlg, CondItem::CondList, conditions.size());
        if (c >= 0) om_DlgSetText(dlg, CondItem::CondText, conditions[static_cast<size_t>(c)].c_str(), "");
        for (const RuleBox &b : kRuleBoxes) om_DlgSetChecked(dlg, b.item, rule ? IsTrue(doc, rule, b.attr) : 0);
    } else {
        // With no rules, both lists are emptied and the active and clear boxes are unticked. The
        // CreateConditions and ParentToo boxes keep their last state.
        SetList(dlg, CondItem::ExprList, {}, -1);
        SetList(dlg, CondItem::CondList, {}, -1);
        om_DlgSetChecked(dlg, CondItem::RuleActive, 0);
        om_DlgSetChecked(dlg, CondItem::ClearExisting, 0);
    }
    // Only an exact 1 from om_DlgIsChecked counts as ticked.
    bool active = om_DlgIsChecked(dlg, CondItem::RuleActive) == 1;
    // Relies on the item ids from ClearExisting through CondDown forming one contiguous range.
    // Every id in that range is enabled or disabled together with the active box.
    for (IntT item = CondItem::ClearExisting; item <= CondItem::CondDown; ++item) {
        if (active) om_DlgEnable(dlg, item);
        else om_DlgDisable(dlg, item);
    }
}

// CancelFlag is set to 1 on either failure, and a failed open leaves no handle stored.
void om_CondOpenManagerDialog(IntT modeless, IntT translate) {
    F_ObjHandleT dlg = F_ApiOpenResource(FO_DialogResource, "qv_DialogConditionManager");
    if (!dlg) {
        al_ok(kCritical);
        CancelFlag = 1;
        return;
    }
    // Stored before the settings document is opened and the dialog filled, because the fill
    // reaches the dialog only through Dlg().
    DialogHandles[kDlgConditionManager] = dlg;
    // On failure the dialog is closed and its handle cleared, so no later handler sees a
    // half-opened dialog.
    if (!om_CondOpenSettingsDoc(1)) {
        al_ok2("CM_GEN_MSG_1");
        CancelFlag = 1;
        F_ApiClose(dlg, 0);
        DialogHandles[kDlgConditionManager] = 0;
        return;
    }
    om_CondFillManagerDialog(1, 1);
    // Done once before the dialog runs, as om_CondLoadRules does before its compiles.
    // ExpressionCompiles does not check the node limit itself.
    om_XPathCheckNodeLimit();
    om_DlgStripTildes(dlg);
    if (translate)
        om_LangTranslateDialog(dlg, "Quorvane Condition Management Settings", kCondTable, 1, 0, 1, 0, 1, 1);
    // In modeless mode the function returns with the dialog and the settings document both left
    // open, and the handle stays stored for the handlers.
    if (modeless) {
        F_ApiModelessDialog(kDlgConditionManager, dlg);
        return;
    }
    // In modal mode, once the dialog returns it is closed and the document closed unsaved, so
    // unsaved edits are dropped. If OK has already saved and closed the document,
    // om_CondCloseSettingsDoc finds nothing open and returns 1.
    F_ApiModalDialog(kDlgConditionManager, dlg);
    F_ApiClose(dlg, 0);
    DialogHandles[kDlgConditionManager] = 0;
    om_CondCloseSettingsDoc(0);
}

// Kind 2 adds a rule from the expression text box. Kind 1 adds a condition to the current rule
// from the condition text box. Empty text does nothing, and text already in the list is refused
// with CM_GEN_MSG_2.
void om_CondAddSettingItem(IntT kind) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!dlg || !doc) return;
    std::string text = qv::DlgText(dlg, TextItem(kind));
    std::vector<std::string> labels = qv::DlgLabels(dlg, ListItem(kind));
    if (text.empty()) return;
    if (std::find(labels.begin(), labels.end(), text) != labels.end()) {
        al_ok2("CM_GEN_MSG_2");
        return;
    }
    // The new label goes last. This matches the rule element appended at the container's end, and
    // the Conditions list written back with the new entry last.
    labels.push_back(text);
    if (kind == 2) {
        // An expression that does not compile adds no rule and leaves the dialog unchanged.
        if (!ExpressionCompiles(text)) {
            al_ok2("CM_GEN_MSG_3");
            return;
        }
        F_ObjHandleT rule = om_ElementInsertNew(doc, Container(doc), kRuleTag, LocContentEnd);
        if (!rule) {
            al_ok2("CM_GEN_MSG_4");
            return;
        }
        // A new rule starts active and clearing existing conditions, with creating conditions and
        // the parent option off. No Conditions value is written yet.
        om_AttrSetValue(doc, rule, "Expression", text);
        om_AttrSetValue(doc, rule, "SettingIsActive", "True");
        om_AttrSetValue(doc, rule, "ClearExistingConditions", "True");
        om_AttrSetValue(doc, rule, "CreateConditions", "False");
        om_AttrSetValue(doc, rule, "DoParentToo", "False");
    } else {
        // A condition needs a selected rule. Without one, the text is dropped silently.
        F_ObjHandleT rule = om_CondCurrentRuleElement();
        if (!rule) return;
        SetConditions(doc, rule, labels);
    }
    // The new last entry is selected before the refresh, so the fill keeps it selected. For kind
    // 2, the fill then shows the new rule's conditions and boxes.
    SetList(dlg, ListItem(kind), labels, static_cast<IntT>(labels.size()) - 1);
    om_CondFillManagerDialog(0, 0);
}

// Opens a prompt preset with the selected entry. The duplicate check skips the edited entry
// itself, so keeping the same text is allowed.
void om_CondEditSettingItem(IntT kind) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!dlg || !doc) return;
    std::vector<std::string> labels = qv::DlgLabels(dlg, ListItem(kind));
    IntT i = Selected(dlg, ListItem(kind), labels.size());
    if (i < 0) return;
    auto at = static_cast<size_t>(i);
    std::string title = qv::LangTranslate(kCondTable, kind == 2 ? "Edit XPath expression..." : "Edit condition...",
                                          false, 1);
    StringT answer = nullptr;
    IntT rc = F_ApiPromptString(&answer, title.c_str(), labels[at].c_str());
    std::string text(qv::View(answer));
    // The answer is copied before the string is freed, so the free happens on every path,
    // including a cancelled prompt.
    F_ApiDeallocateString(&answer);
    // Any non-zero rc is treated like an empty answer: nothing changes.
    if (rc != 0 || text.empty()) return;
    for (size_t k = 0; k < labels.size(); ++k)
        if (k != at && labels[k] == text) {
            al_ok2("CM_GEN_MSG_2");
            return;
        }
    if (kind == 2) {
        if (!ExpressionCompiles(text)) {
            al_ok2("CM_GEN_MSG_3");
            return;
        }
        F_ObjHandleT rule = om_CondCurrentRuleElement();  // found by the old text, still selected
        if (!rule) return;
        om_AttrSetValue(doc, rule, "Expression", text);
        labels[at] = text;
        SetList(dlg, ListItem(kind), labels, i);
    } else {
        // The whole edited list replaces the rule's Conditions value. The rule is looked up
        // through the expression selection, which this edit does not change.
        labels[at] = text;
        SetList(dlg, ListItem(kind), labels, i);
        SetConditions(doc, om_CondCurrentRuleElement(), labels);
    }
    om_CondFillManagerDialog(0, 0);
}

// Kind 2 deletes the selected rule element. Kind 1 removes the selected condition and writes the
// rule's list back.
void om_CondDeleteSettingItem(IntT kind) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!dlg || !doc) return;
    std::vector<std::string> labels = qv::DlgLabels(dlg, ListItem(kind));
    IntT i = Selected(dlg, ListItem(kind), labels.size());
    if (i < 0) return;
    if (kind == 2) {
        if (F_ObjHandleT rule = om_CondCurrentRuleElement()) F_ApiDelete(doc, rule);
        // The fill keeps and clamps the expression index, so deleting the last of 3 rules selects
        // the new last one. Deleting the only rule takes the fill's empty branch.
        om_CondFillManagerDialog(0, 1);
    } else {
        labels.erase(labels.begin() + i);
        // The same index is kept: removing entry 1 of [a, b, c] selects c, now at index 1.
        // Removing the last entry clamps the selection back by one.
        SetList(dlg, ListItem(kind), labels, i);
        SetConditions(doc, om_CondCurrentRuleElement(), labels);
        om_CondFillManagerDialog(0, 0);
    }
}

// Direction 1 moves the entry towards index 0 and any other value moves it down. At the top or the
// bottom, nothing happens.
void om_CondMoveSettingItem(IntT kind, IntT direction) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!dlg || !doc) return;
    std::vector<std::string> labels = qv::DlgLabels(dlg, ListItem(kind));
    IntT n = static_cast<IntT>(labels.size());
    IntT i = Selected(dlg, ListItem(kind), labels.size());
    if (i < 0 || (direction == 1 && i == 0) || (direction != 1 && i >= n - 1)) return;
    // Example: with 4 entries and i at 2, moving up gives j 1 and moving down gives j 3. With i at
    // 3, moving down returned early, since 3 >= n - 1.
    IntT j = direction == 1 ? i - 1 : i + 1;
    if (kind == 2) {
        F_ObjHandleT rule = om_CondCurrentRuleElement();
        if (!rule) return;
        // Only the element is moved here. The fill rebuilds the expression list from document
        // order, so the labels show whatever order the document now has.
        F_ApiSaveClipboard();
        om_ElementMove(doc, rule, direction == 1 ? 1 : 2);
        F_ApiRestoreClipboard();
        om_DlgSetState(dlg, ListItem(kind), j);
    } else {
        // The conditions are swapped in the local list, and the whole list is written back.
        std::swap(labels[static_cast<size_t>(i)], labels[static_cast<size_t>(j)]);
        SetList(dlg, ListItem(kind), labels, j);
        SetConditions(doc, om_CondCurrentRuleElement(), labels);
    }
    om_CondFillManagerDialog(0, 0);
}

// Item ids not in kRuleBoxes do nothing. With no current rule, the tick stays in the dialog only.
void om_CondToggleRuleFlag(IntT item) {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!dlg || !doc) return;
    for (const RuleBox &b : kRuleBoxes)
        if (b.item == item) {
            if (F_ObjHandleT rule = om_CondCurrentRuleElement())
                om_AttrSetValue(doc, rule, b.attr, om_DlgIsChecked(dlg, item) ? "True" : "False");
            return;
        }
}

IntT om_CondSaveTriggerSettings() {
    F_ObjHandleT dlg = Dlg();
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    // Returns 1 without writing anything when the dialog or the document is missing.
    if (!dlg || !doc) return 1;
    for (const TriggerBox &b : kTriggerBoxes)
        om_PrefWriteDocSetting(doc, "SettingsGroupA", b.attr, om_DlgIsChecked(dlg, b.item), "", kSettingFlag);
    // The two warning items are written from their dialog state as kSettingPrompt, not as
    // check-box flags.
    om_PrefWriteDocSetting(doc, "SettingsGroupA", "Setting12", om_DlgGetState(dlg, CondItem::WarnMissing), "",
                           kSettingPrompt);
    om_PrefWriteDocSetting(doc, "SettingsGroupA", "Setting13", om_DlgGetState(dlg, CondItem::WarnCreated), "",
                           kSettingPrompt);
    om_PrefWriteDocSetting(doc, "SettingsGroupA", "Setting19", om_DlgIsChecked(dlg, CondItem::ShowAllFirst), "",
                           kSettingFlag);
    // Until the settings are saved, the session goes on with the settings of the file.
    CondTriggerSettingsT triggersBefore = CondTriggerSettings;
    AutoApplyRulesT rulesBefore = AutoApplyRules;
    // These loads read the edited but unsaved document, so CondTriggerSettings and AutoApplyRules
    // take the new values at once. The 0 keeps the document open for the close below.
    om_CondLoadTriggerSettings();
    om_CondLoadRules(0);
    // On success the freshly read values are kept. On a failed save both copies are restored and 0
    // is returned, with the document still open for another OK or a Cancel.
    if (om_CondCloseSettingsDoc(1)) return 1;
    CondTriggerSettings = triggersBefore;
    AutoApplyRules = std::move(rulesBefore);
    return 0;
}
