// The error report document: finding or creating it, and writing one Node Wizard or script entry.
#include "nodewizard/error_report.h"

#include <algorithm>

#include "lib/dialogs/msgbox.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/state/nodewizard.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/translation/lang.h"
#include "nodewizard/element_actions.h"
#include "lib/run_state.h"

namespace {

// What a message is filled with.
enum class Args { NodePath, NodeRetagPath, NodeDefPath, Maximum, None, Node };

// Each row maps the codes first through last, both included, to one message id, and names the
// values that fill the message. A row with a nonzero idNumber builds its id as the prefix plus
// idNumber plus (code - first). For the NotXRef..HostFailed row, NotXRef gives "NWA_ERR_MSG_26"
// and the code after it gives "NWA_ERR_MSG_27". om_NWReportMessage uses the first row that holds
// the code.
struct MessageRow {
    IntT first, last;  // codes first..last; ids numbered on from the row's id for a range
    const char *id;
    int idNumber;      // the number in the id for ranges (0: the id as written)
    Args args;
};

// Codes and their messages; UnknownAction has none.
const MessageRow kMessages[] = {
    {NWResult::RetagRefused, NWResult::RetagRefused, "NWA_ERR_MSG_2", 0, Args::NodeRetagPath},
    {NWResult::RetagNoDefinition, NWResult::RetagNoDefinition, "NWA_ERR_MSG_1", 0, Args::NodeRetagPath},
    {NWResult::NoDefinition, NWResult::NoDefinition, "NWA_ERR_MSG_3", 0, Args::NodeDefPath},
    {NWResult::WrapRefused, NWResult::WrapRefused, "NWA_ERR_MSG_4", 0, Args::NodeDefPath},
    {NWResult::UnwrapRefused, NWResult::UnwrapRefused, "NWA_ERR_MSG_5", 0, Args::NodePath},
    {NWResult::PromoteRefused, NWResult::PromoteRefused, "NWA_ERR_MSG_6", 0, Args::NodePath},
    {NWResult::DemoteRefused, NWResult::DemoteRefused, "NWA_ERR_MSG_7", 0, Args::NodePath},
    {NWResult::ConditionMissing, NWResult::ConditionMissing, "NWA_ERR_MSG_8", 0, Args::NodePath},
    {NWResult::ConditionsRefused, NWResult::ConditionsRefused, "NWA_ERR_MSG_9", 0, Args::NodePath},
    {NWResult::PasteFailed, NWResult::PasteFailed, "NWA_ERR_MSG_10", 0, Args::NodePath},
    {NWResult::NoAttributes, NWResult::NoAttributes, "NWA_ERR_MSG_14", 0, Args::NodePath},
    {NWResult::AttrNotFound, NWResult::AttrNotFound, "NWA_ERR_MSG_15", 0, Args::NodePath},
    {NWResult::ValuePresent, NWResult::ValuePresent, "NWA_ERR_MSG_16", 0, Args::NodePath},
    {NWResult::ValueAbsent, NWResult::ValueAbsent, "NWA_ERR_MSG_17", 0, Args::NodePath},
    {NWResult::CellNotDeleted, NWResult::CellNotDeleted, "NWA_ERR_MSG_13", 0, Args::NodePath},
    {NWResult::Unchanged, NWResult::Unchanged, "NWA_ERR_MSG_40", 0, Args::NodePath},
    {NWResult::NoPreviousSibling, NWResult::NoPreviousSibling, "NWA_ERR_MSG_20", 0, Args::NodePath},
    {NWResult::NoNextSibling, NWResult::NoNextSibling, "NWA_ERR_MSG_21", 0, Args::NodePath},
    {NWResult::TablePartNotMoved, NWResult::TablePartNotMoved, "NWA_ERR_MSG_22", 0, Args::NodePath},
    {NWResult::NoParent, NWResult::NoParent, "NWA_ERR_MSG_23", 0, Args::NodePath},
    {NWResult::MoveRefused, NWResult::MoveRefused, "NWA_ERR_MSG_24", 0, Args::NodePath},
    {NWResult::AttrDeclared, NWResult::AttrDeclared, "NWA_ERR_MSG_18", 0, Args::NodePath},
    {NWResult::NoMatchedAttr, NWResult::NoMatchedAttr, "NWA_ERR_MSG_19", 0, Args::NodePath},
    {NWResult::ClipboardFailed, NWResult::ClipboardFailed, "NWA_ERR_MSG_11", 0, Args::NodePath},
    {NWResult::NoUniqueId, NWResult::NoUniqueId, "NWA_ERR_MSG_25", 0, Args::NodePath},
    {NWResult::NotAnchoredFrame, NWResult::NotAnchoredFrame, "NWA_ERR_MSG_36", 0, Args::NodePath},
    {NWResult::NotXRef, NWResult::HostFailed, "NWA_ERR_MSG_", 26, Args::NodePath},
    {NWResult::ReportLimit, NWResult::ReportLimit, "NWA_ERR_MSG_100", 0, Args::Maximum},
    {NWResult::NothingToCopy, NWResult::NothingToCopy, "NWA_ERR_MSG_37", 0, Args::NodePath},
    {NWResult::NotOnFlow, NWResult::NotOnFlow, "NWA_ERR_MSG_38", 0, Args::NodePath},
    {NWResult::TextNotSettable, NWResult::TextNotSettable, "NWA_ERR_MSG_39", 0, Args::NodePath},
    {NWResult::ScriptsDocKept, NWResult::ScriptsDocKept, "NWA_ERR_MSG_41", 0, Args::NodePath},
    {NWResult::HiddenCopyKept, NWResult::HiddenCopyKept, "NWA_ERR_MSG_42", 0, Args::NodePath},
    {NWSError::NoScriptsDoc, NWSError::NoScriptsDoc, "NWS_GEN_MSG_18", 0, Args::None},
    {NWSError::NoScript, NWSError::NoEvent, "NWS_GEN_MSG_19", 0, Args::None},
    {NWSError::MissingSettings, NWSError::MissingSettings, "NWS_GEN_MSG_22", 0, Args::Node},
    {NWSError::NoExpression, NWSError::NoExpression, "NWS_GEN_MSG_20", 0, Args::Node},
    {NWSError::BadExpression, NWSError::BadExpression, "NWS_GEN_MSG_21", 0, Args::Node},
    {NWSError::BadCall, NWSError::BadCall, "NWS_GEN_MSG_23", 0, Args::Node},
    {NWSError::DuplicateName, NWSError::DuplicateName, "NWS_GEN_MSG_9", 0, Args::None},
    {NWSError::NeedsAttributeStep, NWSError::NeedsAttributeStep, "NWS_GEN_MSG_17", 0, Args::Node},
    {NWSError::UndefinedParameter, NWSError::UndefinedParameter, "NWS_GEN_MSG_24", 0, Args::Node},
    {NWSError::EmptyParameterName, NWSError::EmptyParameterName, "NWS_GEN_MSG_25", 0, Args::Node},
    {NWSError::UndeclaredParameters, NWSError::MissingResultOrOperand, "NWS_GEN_MSG_", 26, Args::Node},
    {NWSError::NoTarget, NWSError::NoTarget, "NWS_GEN_MSG_29", 0, Args::None},
};

// Shown by om_OpenErrorReportDoc when the report template cannot be opened, and only while
// creationFailureShown is still false.
const char *const kCreationFailure =
    "An error occurred while generating the error report. Please report this incident to Orle Meadow.\n\nNote "
    "that this message will not appear again, although the report will likely fail to initialize for the rest of "
    "the session.";

// Set after the first failed template open, so later failures in the same run stay silent; the
// StartUp hook below clears it again.
bool creationFailureShown = false;

// The report template's absence is told once a session.
[[maybe_unused]] const bool resetErrorReportCreationFailure =
    om_RunStateRegister("error report creation failure", RunStateKind::StartUp, [] {
        creationFailureShown = false;
    });

// Clamps the user's maximum to between 1 and 1000. A setting of 0 gives 1 and a setting of 5000
// gives 1000, so both the limit check and the ReportLimit message always see a usable number.
IntT MaximumErrors() { return std::clamp<IntT>(NodeWizardOptions.maxErrors, 1, 1000); }

// "(None)", in the current language.
std::string NoneName() { return "(" + qv::LangTranslate("Quorvane - Node Wizard", "None", false, 0) + ")"; }

// A definition name as the message gives it: "(None)" for a name that names nothing.
std::string DefinitionName(const std::string &name) { return om_NWNameIsEmpty(name) ? NoneName() : name; }

// How the message names the node.
std::string NodeName(F_ObjHandleT doc, F_ObjHandleT node, const std::string &name) {
    // The empty-tag placeholder is compared without regard to case and is tested before the
    // empty-name case, so it always reads as "(None)" and never falls through to a tag lookup.
    if (F_StrICmp(name.c_str(), kNWEmptyTagName) == 0) return NoneName();
    if (!name.empty()) return name;
    // With no name given, a flow is named by its FP_Name and anything else by its tag. An element
    // with an empty tag is reported as a text node.
    if (F_ApiGetObjectType(doc, node) == FO_Flow) {
        std::string flowName = HostGetString(doc, node, FP_Name);
        return flowName.empty() ? "(unnamed flow)" : flowName;
    }
    std::string tag = om_ElementTag(doc, node, 0);
    return tag.empty() ? "{text node}" : tag;
}

}  // namespace

// A template path in the settings always wins. Otherwise the host's client directory is used, with
// '/' turned into '\' and a trailing '\' added. For example, "C:/app" becomes "C:\app\" followed
// by kReportTemplateFileName.
std::string om_NWReportTemplatePath() {
    if (!SettingsFiles.reportTemplate.empty()) return SettingsFiles.reportTemplate;
    std::string dir;
    // When the host returns no directory, dir stays empty and the result is the bare template file
    // name. The host string is deallocated once it has been copied.
    if (StringT d = F_ApiClientDir()) {
        dir = d;
        F_ApiDeallocateString(&d);
    }
    for (char &c : dir)
        if (c == '/') c = '\\';
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir + kReportTemplateFileName;
}

// An open document carrying kErrorReportLabel is reused. Otherwise the template is opened, marked
// as a report, and given the label, so the next call finds it by label. When the open fails,
// ErrorReportDoc stays 0 and callers must check it.
void om_OpenErrorReportDoc() {
    ErrorReportDoc = om_DocFindByLabel(kErrorReportLabel, 0, 0, 0);
    if (ErrorReportDoc) return;
    std::string path = om_NWReportTemplatePath();
    F_ObjHandleT doc = om_DocOpen(path.c_str(), 0, 1, 1, 1, 0, 1);
    if (!doc) {
        // The flag is set on every failure but tested before the message, so the message appears
        // once.
        if (!creationFailureShown) al_ok(kCreationFailure);
        creationFailureShown = true;
        return;
    }
    // Set on the report itself: a view-mode function code would act on the active document.
    F_ApiSetInt(0, doc, FP_DocIsReport, 1);
    // The view mode and the three document switches are cleared on the report document itself, by
    // handle.
    for (IntT prop : {FP_ViewMode, FP_DocSwitch1, FP_DocSwitch2, FP_DocSwitch3}) F_ApiSetInt(0, doc, prop, 0);
    // The label is set after the other properties and is what om_DocFindByLabel matches on the
    // next call.
    F_ApiSetString(0, doc, FP_Label, kErrorReportLabel);
    ErrorReportDoc = doc;
}

// Builds the hypertext command for the entry's marker. For example, path "/d/a.fm" with unique
// 1234 gives "openObjectId /d/a.fm:5 1234".
std::string om_NWReportLinkText(const std::string &path, IntT unique) {
    return "openObjectId " + path + ":5 " + std::to_string(unique);
}

// Finds the row for the code, builds its id, reads the localized text through qv::LangMessage, and
// fills it according to the row's Args. A code that no row holds, such as UnknownAction, yields
// "".
std::string om_NWReportMessage(IntT code, const std::string &nodeName, const std::string &defName,
                               const std::string &path) {
    for (const MessageRow &row : kMessages) {
        if (code < row.first || code > row.last) continue;
        // With idNumber 0 the id is used as written; otherwise the code's offset from row.first is
        // added to idNumber and appended to the prefix.
        std::string id = row.idNumber ? row.id + std::to_string(row.idNumber + (code - row.first)) : row.id;
        std::string text = qv::LangMessage(id);
        switch (row.args) {
        case Args::NodePath: return qv::FormatMessage(text, {nodeName, path});
        case Args::NodeRetagPath:
            // A retag message takes the run's retagName, not the defName argument, shown as
            // "(None)" when that name names nothing.
            return qv::FormatMessage(text, {nodeName, DefinitionName(NodeWizardRun.retagName), path});
        case Args::NodeDefPath: return qv::FormatMessage(text, {nodeName, defName, path});
        case Args::Maximum: return qv::FormatMessage(text, {static_cast<long long>(MaximumErrors())});
        case Args::Node: return qv::FormatMessage(text, {nodeName});
        case Args::None: return text;
        }
    }
    return "";
}

// Appends one entry to the error report. The entry is a heading element, then an entry element
// holding a hypertext marker that links back to the node, then the message text. Everything goes
// at the end of the report's main flow.
void om_NWReportActionError(F_ObjHandleT doc, F_ObjHandleT node, const std::string &name, IntT code,
                            NWReportKind kind) {
    om_OpenErrorReportDoc();
    F_ObjHandleT report = ErrorReportDoc;
    if (!report) {
        al_ok2("NWA_ERR_MSG_101");
        return;
    }
    // The counter is raised before the report's structure is checked, so an entry that is never
    // written still counts. With a maximum of 3, calls 1 to 3 report their own codes, call 4
    // reports ReportLimit, and calls from 5 on return here.
    UIntT maximum = static_cast<UIntT>(MaximumErrors());
    if (NodeWizardQuery.reportedErrors > maximum) return;
    if (NodeWizardQuery.reportedErrors == maximum) code = NWResult::ReportLimit;
    ++NodeWizardQuery.reportedErrors;

    // The path is that of the node's document and fills both the message and the marker's link.
    std::string path = HostGetString(0, doc, FP_Path);
    std::string nodeName = NodeName(doc, node, name);
    // A wrap or insert without a definition name names it "(None)", never by its placeholder.
    std::string defName = name.empty() ? DefinitionName(WrapElementName)
                        : F_StrICmp(name.c_str(), kNWEmptyTagName) == 0 ? nodeName : name;
    std::string message = om_NWReportMessage(code, nodeName, defName, path);

    // The report is brought in front before anything is inserted into it.
    F_ApiSetInt(0, report, FP_IsInFront, 1);
    F_ObjHandleT flow = F_ApiGetId(0, report, FP_MainFlowInDoc);
    // Without a main flow or a highest-level element there is nowhere to insert, so the entry is
    // dropped after being counted.
    F_ObjHandleT root = flow ? F_ApiGetId(report, flow, FP_HighestLevelElement) : 0;
    if (!root) return;
    // Element and Other kinds get their own heading definitions; every other kind gets the
    // attribute heading.
    const char *heading = kind == NWReportKind::Element ? "NodeActionElemErrorHeading"
                        : kind == NWReportKind::Other   ? "NodeActionOtherErrorHeading"
                                                        : "NodeActionAttrErrorHeading";
    // An insert that made no element (a template without the definitions) ends the entry, so
    // that nothing lands wherever the report's selection happens to be.
    if (om_NWInsertElement(report, root, heading, NWElem::InsertLastChild) < kNWFirstInsertedId) return;
    // Inserted as last child after the heading, so each entry follows its own heading.
    F_ObjHandleT entry =
        static_cast<F_ObjHandleT>(om_NWInsertElement(report, root, "NodeWizardActionError", NWElem::InsertLastChild));
    if (static_cast<IntT>(entry) < kNWFirstInsertedId) return;

    // The marker is anchored at the end of the entry's contents before the message is added, so
    // the link comes first and the text follows it. A failed select leaves the entry without a
    // link.
    if (om_ElementSelect(report, entry, LocContentEnd)) {
        F_TextRangeT at = F_ApiGetTextRange(0, report, FP_TextSelection);
        F_ObjHandleT marker = F_ApiNewAnchoredObject(report, FO_Marker, &at.beg);
        if (marker) {
            // FP_Unique is read from the node in its own document, so the marker names that
            // document and that object.
            IntT unique = F_ApiGetInt(doc, node, FP_Unique);
            F_ApiSetString(report, marker, FP_MarkerText, om_NWReportLinkText(path, unique).c_str());
            // The marker gets the report's marker type named "Hypertext", making its text act as
            // the link command.
            F_ApiSetId(report, marker, FP_MarkerTypeId, F_ApiGetNamedObject(report, FO_MarkerType, "Hypertext"));
        }
    }
    // A code without a message leaves an entry that holds only the marker.
    if (!message.empty()) om_ElementInsertText(report, entry, message, LocContentEnd);
}
