// Condition settings document, trigger settings and rule table (see cond_settings.h).
#include "plugin/cond_settings.h"

#include <cstdlib>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/host/settings_doc.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/lists.h"
#include "lib/translation/lang.h"
#include "xpath/xpath.h"

namespace {

// Copies the host's folder string and frees the host allocation, so the caller gets a string it
// owns.
std::string ClientDir() {
    StringT s = F_ApiClientDir();
    std::string out(qv::View(s));
    F_ApiDeallocateString(&s);
    return out;
}

// The highest-level element of the document's main flow.
F_ObjHandleT RootOf(F_ObjHandleT doc) {
    // 0 when the document has no main flow. FindSettingElement then searches from that 0 root.
    F_ObjHandleT flow = F_ApiGetId(0, doc, FP_MainFlowInDoc);
    return flow ? F_ApiGetId(doc, flow, FP_HighestLevelElement) : 0;
}

// The first element with the tag that has the attribute.
F_ObjHandleT FindSettingElement(F_ObjHandleT doc, const std::string &elementName, const std::string &attrName) {
    // Example: element "SettingsGroupA" with attribute "Setting14" builds
    // //SettingsGroupA[@Setting14]. Only the first match is used, so a second element with the
    // same attribute is never read or written.
    F_ApiSaveClipboard();
    F_ObjHandleT e = om_XPathFindFirstMatch(doc, RootOf(doc), "//" + elementName + "[@" + attrName + "]", nullptr,
                                            nullptr, 1);
    F_ApiRestoreClipboard();
    return e;
}

IntT TrueFlag(F_ObjHandleT doc, F_ObjHandleT elem, const char *attr) {
    std::string v;
    om_AttrGetValue(doc, elem, attr, &v);
    return v == "True" ? 1 : 0;
}

// Trigger settings: attribute, reading kind, the field.
struct TriggerRow {
    const char *attr;
    IntT kind;
    IntT CondTriggerSettingsT::*field;
};
// Flags read here collapse to 0 or 1 when loaded, while prompt values are kept as read.
const TriggerRow kTriggerRows[] = {
    {"Setting12", kSettingPrompt, &CondTriggerSettingsT::warnMissingTag},
    {"Setting13", kSettingPrompt, &CondTriggerSettingsT::warnCreatedTag},
    {"Setting14", kSettingFlag, &CondTriggerSettingsT::afterInsertWrap},
    {"Setting15", kSettingFlag, &CondTriggerSettingsT::afterAttrEdit},
    {"Setting16", kSettingFlag, &CondTriggerSettingsT::afterOpenDoc},
    {"Setting20", kSettingFlag, &CondTriggerSettingsT::afterOpenMarkup},
    {"Setting17", kSettingFlag, &CondTriggerSettingsT::afterImportDefs},
    {"Setting18", kSettingFlag, &CondTriggerSettingsT::afterBookUpdate},
    {"Setting19", kSettingFlag, &CondTriggerSettingsT::showAllFirst},
};

}  // namespace

std::string qv_CondSettingsPath() {
    if (!SettingsFiles.condSettings.empty()) return SettingsFiles.condSettings;  // set up at start-up
    // Otherwise the client folder is used, with a backslash added when it is missing. An empty
    // folder gives the bare file name.
    std::string dir = ClientDir();
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir + kCondSettingsFileName;
}

F_ObjHandleT om_CondOpenSettingsDoc(IntT report) {
    std::string path = qv_CondSettingsPath();
    // A document already open at the path is reused, so the repeated calls during a dialog session
    // all edit the same document.
    F_ObjHandleT doc = om_DocFindByPath(path);
    if (!doc) doc = om_DocOpen(path.c_str(), 0, 0, 1, 1, 1, 1);
    if (!doc) {
        if (report) al_ok((qv::LangMessage("CM_GEN_MSG_1") + "\n\nExpected path: " + path).c_str());
        return 0;
    }
    // Hidden on every fetch, including when the user already had the document open on screen.
    F_ApiSetInt(0, doc, FP_IsOnScreen, 0);
    return doc;
}

IntT om_CondCloseSettingsDoc(IntT save) {
    // Found by path only: nothing is opened here, and 1 is returned when the document is not open.
    F_ObjHandleT doc = om_DocFindByPath(qv_CondSettingsPath());
    if (!doc) return 1;
    if (save && !om_DocSave(doc, "", -1, 1, 0, 0)) {
        // The changes stay in the open document, to be saved again or discarded by the user.
        al_ok((qv::LangMessage("CM_GEN_MSG_15") + "\n\n" + qv_CondSettingsPath()).c_str());
        return 0;
    }
    F_ApiClose(doc, 1);
    return 1;
}

IntT om_PrefReadDocSetting(F_ObjHandleT doc, const std::string &elementName, const std::string &attrName,
                           std::string *text, IntT kind) {
    F_ObjHandleT e = FindSettingElement(doc, elementName, attrName);
    if (!e) {
        if (kind == kSettingText && text) *text = EmptySentinel;
        return 2;
    }
    std::string v;
    om_AttrGetValue(doc, e, attrName, &v);
    switch (kind) {
    case kSettingFlag: return v == "True" ? 1 : v == "False" ? 0 : 2;
    case kSettingNumber: return om_SettingNumberOf(v);
    case kSettingText:
        if (text) *text = v.empty() ? std::string(EmptySentinel) : v;
        return 0;
    case kSettingPrompt: return om_SettingPromptOf(v);
    default: return 2;
    }
}

IntT om_PrefWriteDocSetting(F_ObjHandleT doc, const std::string &elementName, const std::string &attrName,
                            IntT value, const std::string &text, IntT kind) {
    F_ObjHandleT e = FindSettingElement(doc, elementName, attrName);
    std::string v;
    // The stored text is prepared before anything is written, so a failed conversion leaves the
    // attribute as it was.
    if (!e || !om_SettingStoredText(kind, value, text, &v)) return 0;
    om_AttrSetValue(doc, e, attrName, v);
    return 1;
}

void om_CondLoadTriggerSettings() {
    // Opened silently. With no document, the previous trigger settings stay unchanged.
    F_ObjHandleT doc = om_CondOpenSettingsDoc(0);
    if (!doc) return;
    for (const TriggerRow &r : kTriggerRows) {
        IntT v = om_PrefReadDocSetting(doc, "SettingsGroupA", r.attr, nullptr, r.kind);
        // A flag read as 2 (missing, or neither True nor False) becomes 0. Prompt values are
        // stored as read.
        CondTriggerSettings.*r.field = r.kind == kSettingFlag ? (v == 1 ? 1 : 0) : v;
    }
}

void om_CondAllocRules(IntT n) {
    // An already loaded table is freed first, so the not-loaded status of om_CondFreeRules is
    // never raised from here.
    if (AutoApplyRules.loaded) om_CondFreeRules();
    // A zero or negative count gives an empty table that still counts as loaded.
    AutoApplyRules.rules.assign(static_cast<size_t>(n > 0 ? n : 0), AutoApplyRule{});
    AutoApplyRules.loaded = true;
}

IntT om_CondFreeRules() {
    if (!AutoApplyRules.loaded) {
        // Freeing twice reports StatusCannotDelete instead of succeeding silently.
        StatusCode = StatusCannotDelete;
        return StatusCannotDelete;
    }
    AutoApplyRules.rules.clear();
    AutoApplyRules.loaded = false;
    return 0;
}

void om_CondWrapAsSelfPredicate(std::string *text) {
    // Example: "@type='note'" becomes "self::node()[@type='note']", so the expression tests the
    // node itself. A null pointer is ignored.
    if (text) *text = "self::node()[" + *text + "]";
}

void om_CondLoadRules(IntT closeFlag) {
    // CancelFlag is cleared first and set only when the document cannot be opened. In that case
    // the previous rule table stays in place.
    CancelFlag = 0;
    F_ObjHandleT doc = om_CondOpenSettingsDoc(1);
    if (!doc) {
        al_ok2("CM_GEN_MSG_5");
        CancelFlag = 1;
        return;
    }
    // The same walk as the Condition Manager's list, so table entry i is the rule at list entry i.
    F_ObjHandleT container = om_ElementFindByAttr(doc, 0, "AutoApplicationSettings", "*", "*", "");
    std::vector<F_ObjHandleT> ruleElems;
    for (F_ObjHandleT c = container ? F_ApiGetId(doc, container, FP_FirstChildElement) : 0; c;
         c = F_ApiGetId(doc, c, FP_NextSiblingElement))
        if (HostElementDefName(doc, c) == "AutoApplicationSetting") ruleElems.push_back(c);
    om_XPathCheckNodeLimit();  // before the compiles: a reset later would orphan their numbers
    om_CondAllocRules(static_cast<IntT>(ruleElems.size()));
    for (size_t i = 0; i < ruleElems.size(); ++i) {
        AutoApplyRule &r = AutoApplyRules.rules[i];
        F_ObjHandleT e = ruleElems[i];
        om_AttrGetValue(doc, e, "Expression", &r.expression);
        om_CondWrapAsSelfPredicate(&r.expression);
        // StatusCode is cleared before each rule's compile.
        StatusCode = 0;
        F_ApiSaveClipboard();
        IntT seq = om_XPathCompile(r.expression, 0);
        F_ApiRestoreClipboard();
        // A failed compile stores -1, and qv_CondRuleSequence returns that without compiling
        // again.
        r.compiled = seq > 0 && seq <= XPathLastSequenceNumber ? seq : -1;
        r.conditions = om_AttrGetValues(doc, e, "Conditions", -1, 0, 0);
        r.clearExisting = TrueFlag(doc, e, "ClearExistingConditions");
        r.active = TrueFlag(doc, e, "SettingIsActive");
        r.createConditions = TrueFlag(doc, e, "CreateConditions");
        r.parentToo = TrueFlag(doc, e, "DoParentToo");
    }
    // Without the flag the document stays open, which om_CondSaveTriggerSettings needs for its
    // save after reloading.
    if (closeFlag) om_CondCloseSettingsDoc(0);
}

IntT qv_CondRuleSequence(AutoApplyRule &rule) {
    if (rule.compiled <= 0) return -1;  // did not compile when the rules were read
    // The stored number is reused only when it still names a compiled sequence whose source text
    // is this rule's wrapped expression.
    if (om_XPathIsCompiledSequence(rule.compiled) && om_XPathRec(rule.compiled).sourceText == rule.expression)
        return rule.compiled;
    // The node table was reset since: the number names nothing or another expression.
    F_ApiSaveClipboard();
    IntT seq = om_XPathCompile(rule.expression, 0);
    F_ApiRestoreClipboard();
    // The new number, or -1, replaces the stored one, so later calls reuse it.
    rule.compiled = seq > 0 && seq <= XPathLastSequenceNumber ? seq : -1;
    return rule.compiled;
}

F_StringsT om_CondListConditionTags(F_ObjHandleT doc) {
    F_StringsT names;
    // The list starts empty, so a null document, or one with no condition tags, gives no names.
    om_StringsInit(&names, 0, 0);
    for (F_ObjHandleT t = doc ? F_ApiGetId(0, doc, FP_FirstCondFmtInDoc) : 0; t;
         t = F_ApiGetId(doc, t, FP_NextCondFmtInDoc))
        om_StringsAppend(&names, HostGetString(doc, t, FP_Name).c_str());
    return names;
}
