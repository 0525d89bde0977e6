// The Node Wizard Scripts interpreter: the event walk, event preparation, sorting of matches, the
// registry of pending matches, and the action groups run on each match.
#include "nodewizard/script_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <utility>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_query.h"
#include "lib/host/element_text.h"
#include "lib/state/nodewizard.h"
#include "lib/state/scripts.h"
#include "lib/state/xform_codes.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/search.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "nodewizard/action_batch.h"
#include "nodewizard/actions.h"
#include "nodewizard/error_report.h"
#include "nodewizard/script_other_actions.h"
#include "nodewizard/script_values.h"
#include "nodewizard/scripts_doc.h"
#include "xpath/xpath.h"

namespace {

// The walk's moves: how the current element was reached.
enum WalkMove : IntT { kMoveDown = 1, kMoveAcross = 2, kMoveUp = 3 };

// Runs of script events started in this process: a run started while an event runs its matches
// in turn (from one of its actions) may have changed anything the event's preparation set.
unsigned long scriptRunsStarted = 0;

// How the element and attribute actions' operands are worked out: reporting (an undefined
// parameter, an XPath search that does not compile) in interactive runs only, since a run of its
// own (after a host event, or for another client) shows nothing. Set for the length of a
// document run.
IntT operandReport = 1;

// Esc is polled on every this many visits of the walk.
constexpr long kPollEvery = 50;
// Longest walk of one document run before it gives up (a bound, never reached by real scripts).
constexpr long kMaxVisits = 100000000;
// Sort keys of element matches are cut to this many characters.
constexpr IntT kSortKeyChars = 64;

const char *const kCriticalOne =
    "(1) A critical error has occurred during the processing of this script. This is a serious bug. Please contact "
    "Orle Meadow about this problem.\n\nThe script must abort. Your documents may be in an unpredictable state, so you "
    "should close them without saving changes and reopen them to continue working.";
const char *const kCriticalTwo =
    "(2) A critical error has occurred during the processing of this script. Thisis a serious bug. Please contact Orle "
    "Meadow about this problem.\n\nThe script must abort.Your documents may be in an unpredictable state, so you should "
    "close them without saving changesand reopen them to continue working.";


// What an event's preparation leaves in the run's state, with the node table it compiled in.
struct PreparedEvent {
    IntT status = 0;
    unsigned long emptied = 0;  // the node table it compiled in; ~0: to be prepared again
};

// What the event's preparation just left (valid: it compiled).
PreparedEvent PreparedNow(const NWSEvent &event) {
    PreparedEvent p{StatusCode, XPathNodeTableEmptied};
    // An expression that names a parameter is prepared again every time: an action may change it.
    if (NodeWizardRun.sequence <= 0 || NodeWizardRun.sequence > XPathLastSequenceNumber || event.expression.empty() ||
        event.expression[0] == '$')
        p.emptied = ~0UL;
    return p;
}

// True when preparing the event again must give what its last preparation gave, while it runs
// its matches one after another: between two matches only its element and attribute actions ran,
// on documents other than the scripts document, and no other run started, so its records are as
// they were read; an expression that names no parameter reads nothing those actions change, and
// its compiled form stands while the node table has not been emptied.
inline bool PreparesAsBefore(const PreparedEvent &last) { return last.emptied == XPathNodeTableEmptied; }

// Puts back what the last preparation left (what preparing again would leave). Of it the element
// and attribute actions change the status and the action codes alone: the compiled expression
// and the match options are only ever set by a preparation, and stand as it left them.
void PutBack(const PreparedEvent &p) {
    StatusCode = p.status;
    AttrActionCode = NWAttr::None;
    NodeWizardQuery.elementAction = NWElem::None;
}

// What an action only scripts have takes from its element: its own text as a parameter name, its
// value source worked out when the action runs.
NWScriptOperands ScriptOperands(const NWSOperand &operand, F_ObjHandleT scriptsDoc, F_ObjHandleT targetDoc,
                                F_ObjHandleT matched) {
    NWScriptOperands script;
    script.name = qv::TrimBlanks(operand.ownText);
    script.value = [&operand, scriptsDoc, targetDoc, matched] {
        return om_NWSValueOf(operand.value, scriptsDoc, targetDoc, matched, operandReport);
    };
    return script;
}

// Puts the operand's value into out, in the room out has: a static value, the same for every
// match, is copied straight in.
void OperandInto(const NWSOperand &operand, F_ObjHandleT scriptsDoc, F_ObjHandleT targetDoc, F_ObjHandleT matched,
                 std::string &out) {
    const NWSValue &value = operand.value;
    if (value.source == NWSValueSource::Static)
        out = value.text == std::string_view(kNWSInvalidSetup) ? operand.ownText : value.text;
    else out = om_NWSOperandOf(operand, scriptsDoc, targetDoc, matched, operandReport);
}

// 1 when the event's matches can run one after another without the walk between them: the walk
// would only come back to the event for each (no sub-event is entered after a match), and every
// child is an element or attribute action group or no group at all, so no match's actions switch
// the target document or evaluate another event. (Between two matches the event is prepared again
// all the same.)
bool RunsInPlace(const NWSEvent &event) {
    if (event.subEventLast) return false;
    for (const NWSGroup &group : event.children)
        if (group.kind != NWSGroupKind::Element && group.kind != NWSGroupKind::Attribute &&
            group.kind != NWSGroupKind::None)
            return false;
    return true;
}

bool Cancelled() {
    om_PollUserCancel();  // a confirmed cancel sets CancelFlag
    return CancelFlag != 0;
}

// The next node of the walk from node after the move it was reached with; sets *move. -1 when the
// walk is back at the script element.
long WalkStep(const NWSScript &script, long node, IntT *move) {
    const NWSNode &n = script.nodes[static_cast<size_t>(node)];
    if (*move != kMoveUp && n.firstChild >= 0) {
        *move = kMoveDown;
        return n.firstChild;
    }
    if (n.nextSibling >= 0) {
        *move = kMoveAcross;
        return n.nextSibling;
    }
    *move = kMoveUp;
    return n.parent;
}

// 1 when the compiled expression's first step starts from a document: absolute, or a document axis.
bool StartsFromDocument(IntT sequence) {
    UIntT axis = om_XPathFirstStepAxis(sequence);
    return axis == XA_ROOT || axis == XA_FMBOOK || axis == XA_FMFILE || (axis >= XA_FLOW_ANY && axis <= XA_FLOW_REF);
}

// The sort key of one match.
std::string SortKey(F_ObjHandleT elem, IntT attr, F_ObjHandleT doc, const std::string &sortXPath) {
    if (!sortXPath.empty()) {
        const IntT cancel = CancelFlag;  // a key that does not compile is "", the run goes on
        F_ApiSaveClipboard();
        IntT sequence = om_XPathCompile(sortXPath, 0);
        F_ApiRestoreClipboard();
        CancelFlag = cancel;
        if (sequence <= 0 || sequence > XPathLastSequenceNumber) return std::string();
        om_XPathResetSequence(sequence, 1);
        F_ObjHandleT foundDoc = 0;
        IntT foundAttr = -1;
        F_ObjHandleT found = om_FindNextNodeWithXpath(doc, sequence, elem, 0, &foundDoc, &foundAttr);
        if (!found) return std::string();
        elem = found;
        attr = foundAttr;
        if (foundDoc) doc = foundDoc;
    }
    if (attr >= 0) {
        std::string value;
        return om_AttrGetValueAt(doc, elem, attr, &value) < 0 ? std::string() : value;
    }
    return om_ElementText(doc, elem, 1, kSortKeyChars, 0, 0);
}

}  // namespace

// ---- the registry ----------------------------------------------------------------------------

void om_NWSResetEventRegistry(IntT count) {
    ScriptEventRegistry.clear();
    if (count > 0) ScriptEventRegistry.resize(static_cast<size_t>(count));
}

void om_NWSFreeEventRegistry() { ScriptEventRegistry.clear(); }

IntT om_NWSFindEventMatches(F_ObjHandleT event) {
    for (size_t i = 0; i < ScriptEventRegistry.size(); ++i)
        if (ScriptEventRegistry[i].event == event) return static_cast<IntT>(i);
    return -1;
}

IntT om_NWSStoreEventMatches(F_ObjHandleT event, std::vector<Match> matches) {
    IntT index = om_NWSFindEventMatches(event);
    if (index < 0) {
        ScriptEventRegistry.emplace_back();
        index = static_cast<IntT>(ScriptEventRegistry.size() - 1);
    }
    ScriptEventMatches &record = ScriptEventRegistry[static_cast<size_t>(index)];
    record.event = event;
    record.matches = std::move(matches);
    record.head = 0;
    return index;
}

// ---- preparing and sorting -------------------------------------------------------------------

IntT om_NWSPrepareEventXPath(const NWSEvent &event, const std::string &scriptName, F_ObjHandleT context,
                             IntT report) {
    StatusCode = 0;
    const IntT previous = NodeWizardRun.sequence;
    NodeWizardRun.sequence = 0;
    NodeWizardOptions.allFlows = 0;
    AttrActionCode = NWAttr::None;
    NodeWizardQuery.elementAction = NWElem::None;
    // The event prepared last is the one most often prepared again (for its next match).
    if (!ScriptEventsReported.empty() && ScriptEventsReported.back() == event.elem)
        report = 0;
    else if (std::find(ScriptEventsReported.begin(), ScriptEventsReported.end(), event.elem) !=
             ScriptEventsReported.end())
        report = 0;
    else
        ScriptEventsReported.push_back(event.elem);

    std::string named;  // the value of the parameter the expression names
    if (!event.expression.empty() && event.expression[0] == '$') {
        named = om_XPathGetParameter(event.expression);
        if (named == UndefinedParamSentinel) {
            StatusCode = NWSError::UndefinedParameter;
            named = event.expression;
        }
    }
    const std::string &expression = !event.expression.empty() && event.expression[0] == '$' ? named : event.expression;
    if (NodeWizardQuery.expression != expression) NodeWizardQuery.expression = expression;
    if (expression.empty()) {
        StatusCode = NWSError::NoExpression;
        if (report == 1) al_ok(qv::FormatMessage(qv::LangMessage("NWS_GEN_MSG_13"), {scriptName}).c_str());
        return 0;
    }

    // A text compiled before is found in the compile cache, which touches nothing: only a compile
    // that has work to do is bracketed by saving and restoring the host clipboard. Its errors go to
    // the XPath error report only while this preparation reports.
    IntT sequence = om_XPathFindCompiled(expression);
    if (sequence) {
        CancelFlag = 0;  // as a compile leaves it
    } else {
        F_ApiSaveClipboard();
        sequence = om_XPathCompile(expression, report == 1 ? 1 : 0);
        F_ApiRestoreClipboard();
    }
    // The same compiled expression as before (a revisit's cache hit) is kept as it is.
    IntT compiled = sequence > XPathLastSequenceNumber ? 0 : sequence;
    NodeWizardRun.sequence = compiled;
    if (compiled == 0 || compiled != previous || om_NWCompiledSequence() != compiled) om_NWSetCompiledSequence(compiled);
    NodeWizardRun.sequence = sequence;
    if (sequence > XPathLastSequenceNumber || sequence <= 0) {
        if (report == 1) {
            StatusCode = NWSError::ExpressionNotCompiled;
            al_ok(qv::FormatMessage(qv::LangMessage("NWS_GEN_MSG_14"), {scriptName, expression}).c_str());
        }
        return 0;
    }
    if (!context && !event.subEvent && !StartsFromDocument(sequence)) {
        StatusCode = XformErr::FreshDocNeedsRoot;
        if (report == 1) al_ok(qv::FormatMessage(qv::LangMessage("NWS_GEN_MSG_15"), {scriptName, expression}).c_str());
        return 0;
    }

    NodeWizardOptions.maxMatches = event.maxMatches < 0 ? 0 : event.maxMatches;
    NodeWizardRun.skipFirstMatches = event.skipFirstMatches < 0 ? 0 : event.skipFirstMatches;
    NodeWizardOptions.allFlows = event.allFlows;
    // As reading the SkipFirstMatches attribute leaves it.
    StatusCode = event.skipGiven ? 0 : StatusNotPossible;
    return 1;
}

void om_NWSSortMatches(const NWSEvent &event, std::vector<Match> &matches) {
    const NWSSortOptions &o = event.sort;
    if (!o.present) return;
    const bool descending = o.descending, alpha = o.alpha, alphaCI = o.alphaCI, numeric = o.numeric, swap = o.swap;
    const std::string &sortXPath = o.xpath;

    size_t n = matches.size();
    std::vector<std::string> keys(n), folded(n);
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = SortKey(matches[i].elem, matches[i].attr, matches[i].doc, sortXPath);
        if (alphaCI) folded[i] = qv::FoldCase(keys[i]);
        values[i] = std::atof(keys[i].c_str());
    }
    auto beats = [&](size_t b, size_t a) {
        return (alpha && keys[b] < keys[a]) || (alphaCI && folded[b] < folded[a]) || (numeric && values[a] > values[b]);
    };
    // The order: at each turn the first remaining match that no later one beats, so equal keys
    // keep their order. With one kind of key and no NaN among numbers "beats" is a strict weak
    // order and that is what a stable sort gives, in n log n. Keys of two kinds at once (or a NaN)
    // make "beats" no ordering at all; those take the turns one by one, which keeps their result.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    const int kinds = int(alpha) + int(alphaCI) + int(numeric);
    const bool nan = numeric && std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    if (kinds == 1 && !nan) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return beats(a, b); });
    } else if (kinds > 1 || nan) {
        order.clear();
        std::vector<bool> taken(n, false);
        for (size_t pass = 0; pass < n; ++pass) {
            size_t best = n;
            for (size_t i = 0; i < n; ++i) {
                if (taken[i]) continue;
                if (best == n || beats(i, best)) best = i;
            }
            taken[best] = true;
            order.push_back(best);
        }
    }
    if (swap) {
        size_t firstNonEmpty = 0;
        while (firstNonEmpty < n && keys[order[firstNonEmpty]].empty()) ++firstNonEmpty;
        if (firstNonEmpty < n && static_cast<unsigned char>(keys[order[firstNonEmpty]][0]) < 'A') {
            size_t start = 0;
            while (start < n && (keys[order[start]].empty() || static_cast<unsigned char>(keys[order[start]][0]) < 'A'))
                ++start;
            if (start < n) std::rotate(order.begin(), order.begin() + static_cast<long>(start), order.end());
        }
    }
    if (descending) std::reverse(order.begin(), order.end());
    std::vector<Match> sorted;
    sorted.reserve(n);
    for (size_t i : order) sorted.push_back(matches[i]);
    matches.swap(sorted);
}

// ---- action groups ---------------------------------------------------------------------------

void om_NWSCopyContentToClipboard(F_ObjHandleT scriptsDoc, F_ObjHandleT elem) {
    // An empty action element pastes the clipboard as it stands: the values a copy action left
    // there stay a list.
    if (!scriptsDoc || !elem || !om_ElementHasContent(scriptsDoc, elem) || om_ElementIsEmpty(scriptsDoc, elem)) return;
    if (om_ElementSelect(scriptsDoc, elem, LocContent) != 1) return;
    F_ApiCopy(scriptsDoc, FF_COPY_PLAIN);
    ClipboardEmpty = 0;
    ClipboardReload = 1;
}

namespace {

// The names and conditions element actions put into the Node Wizard state, each with the action
// that put its own static value there while an event runs its matches one after another: while
// nothing but the event's actions runs, the action finds its value still in place and does not
// copy it again.
struct NWSHeldNames {
    const NWSElemAction *retag = nullptr, *wrap = nullptr, *insert = nullptr, *conditions = nullptr;
};

// Puts the action's operand into the name; holder (when given) learns whether the name now holds
// the action's static value.
[[gnu::noinline]] void PutOperand(const NWSElemAction &action, F_ObjHandleT scriptsDoc, F_ObjHandleT targetDoc,
                                  F_ObjHandleT matched, std::string &name, const NWSElemAction **holder) {
    OperandInto(action.operand, scriptsDoc, targetDoc, matched, name);
    if (holder) *holder = action.operand.value.source == NWSValueSource::Static ? &action : nullptr;
}

// The event record of the element as now read; nullptr when the element is no event any more.
const NWSEvent *EventRecord(const NWSScript &script, F_ObjHandleT event) {
    long node = om_NWSNodeIndex(script, event);
    long record = node >= 0 ? script.nodes[static_cast<size_t>(node)].event : -1;
    return record >= 0 ? &script.events[static_cast<size_t>(record)] : nullptr;
}

// Puts the element action's operands into the Node Wizard state (held: what is known to be there
// already, or nullptr) and gives its code; a paste action copies its own content to the clipboard.
NWElementAction om_NWSReadElemAction(F_ObjHandleT scriptsDoc, const NWSElemAction &action, F_ObjHandleT targetDoc,
                                     F_ObjHandleT matched, NWSHeldNames *held) {
    NWElementAction code = action.code;
    if (code == NWElem::None) return NWElem::None;
    auto operand = [&](std::string &into, const NWSElemAction *NWSHeldNames::*slot) {
        if (held && held->*slot == &action) return;
        PutOperand(action, scriptsDoc, targetDoc, matched, into, held ? &(held->*slot) : nullptr);
    };
    if (code == NWElem::Retag) operand(NodeWizardRun.retagName, &NWSHeldNames::retag);
    if (code == NWElem::Wrap || code == NWElem::WrapContents) operand(WrapElementName, &NWSHeldNames::wrap);
    if (code >= NWElem::InsertBefore && code <= NWElem::InsertLastChild)
        operand(NodeWizardOptions.insertName, &NWSHeldNames::insert);
    if (code == NWElem::AssignConditions && !(held && held->conditions == &action)) {
        ActionConditions = action.conditions;
        if (held) held->conditions = &action;
    }
    if (code == NWElem::PasteOver || (code >= NWElem::PasteOverContents && code <= NWElem::PasteAfter))
        om_NWSCopyContentToClipboard(scriptsDoc, action.elem);
    return code;
}

// Puts the attribute action's names and values into the Node Wizard state and gives its code
// (None leaves the state as it is).
NWAttrAction om_NWSReadAttrAction(F_ObjHandleT scriptsDoc, const NWSAttrAction &action, F_ObjHandleT targetDoc,
                                  F_ObjHandleT matched) {
    NWAttrAction code = action.code;
    if (code == NWAttr::None) return NWAttr::None;
    ActionAttrNames.clear();
    ActionAttrValues.clear();
    for (const NWSAttrOperand &o : action.operands) {
        if (!o.isValue) {
            ActionAttrNames.push_back(o.xpathMatch ? NW_XPATH_MATCH
                                                   : om_NWSOperandOf(o.operand, scriptsDoc, targetDoc, matched, operandReport));
            continue;
        }
        std::string value = om_NWSOperandOf(o.operand, scriptsDoc, targetDoc, matched, operandReport);
        if (TokenizedAttrValues == 1) {
            size_t from = 0;
            for (;;) {
                size_t blank = value.find(' ', from);
                ActionAttrValues.push_back(value.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
                if (blank == std::string::npos) break;
                from = blank + 1;
            }
        } else {
            ActionAttrValues.push_back(std::move(value));
        }
    }
    // Search and replace reads one replace string per search string: missing ones replace by "".
    if (code == NWAttr::SearchReplace)
        while (ActionAttrValues.size() < ActionAttrNames.size()) ActionAttrValues.emplace_back();
    // A paste's own content is what it pastes; its Attribute child only names the attribute.
    if (action.pastesOwnContent) om_NWSCopyContentToClipboard(scriptsDoc, action.elem);
    return code;
}

// After an action of the group worked on the scripts document: the script read again, the group
// and the action's place in it found in the new records. nullptr when the group or the action is
// no longer there: the group ends, as there is no next action to go to.
template <typename Action>
const NWSGroup *AfterEdit(NWSScript &script, F_ObjHandleT group, F_ObjHandleT action,
                          std::vector<Action> NWSGroup::*list, size_t *place) {
    om_NWSRereadScript(script);
    const NWSGroup *again = om_NWSFindGroup(script, group);
    *place = again ? om_NWSPlaceOf(again->*list, action) : kNWSGone;
    return *place == kNWSGone ? nullptr : again;
}

// The element actions of a group on one match, each read (om_NWSReadElemAction) and performed;
// true when the matched node is known to have content after them (looked for after every action
// that may take it away), false when it has none or the run stopped before the end. An action on
// the scripts document has the script read again and the group go on as the document now holds it.
bool om_NWSRunElemActions(NWSScript &script, const NWSGroup &group, F_ObjHandleT targetDoc, F_ObjHandleT matched,
                          NWSHeldNames *held) {
    const F_ObjHandleT scriptsDoc = script.doc;
    if (!targetDoc || !matched || !scriptsDoc || !group.elem || !om_ElementHasContent(targetDoc, matched)) return false;
    const NWSGroup *records = &group;
    const F_ObjHandleT groupElem = group.elem;
    const bool onScripts = targetDoc == scriptsDoc;  // the actions edit the scripts document
    bool found = true;  // the matched node was found with content, and nothing was done since
    // Walked by pointer (the records' sizes are not worked out again at every action); after the
    // records were read again, on from the action's place in the new ones.
    const NWSElemAction *next = records->elemActions.data(), *end = next + records->elemActions.size();
    while (next != end) {
        const NWSElemAction &action = *next++;
        IntT code = om_NWSReadElemAction(scriptsDoc, action, targetDoc, matched, held);
        found = found && action.readsNoDocument;
        const bool keeps = action.keepsMatchedNode;
        if (code != NWElem::None) {
            NodeWizardQuery.elementAction = code;
            if (code == NWElem::CopyTextToParameter || code == NWElem::SetText) {
                NWScriptOperands operands = ScriptOperands(action.operand, scriptsDoc, targetDoc, matched);
                om_NWPerformElemAction(targetDoc, matched, scriptsDoc, &operands);
            } else if (found) {
                om_NWPerformElemActionOnFound(targetDoc, matched, nullptr);
            } else {
                om_NWPerformElemAction(targetDoc, matched, scriptsDoc, nullptr);
            }
            if (onScripts) {
                script.stale = true;
                size_t place = 0;
                records = AfterEdit(script, groupElem, action.elem, &NWSGroup::elemActions, &place);
                if (records) {
                    next = records->elemActions.data() + place + 1;
                    end = records->elemActions.data() + records->elemActions.size();
                }
            }
        }
        if (Cancelled() || !records) return false;
        if (code == NWElem::None || keeps) continue;
        if (!om_ElementHasContent(targetDoc, matched)) return false;
        found = true;
    }
    return true;
}

// The same for the group's attribute actions (out of line: the element groups' loop stays small);
// an action that needs an attribute match while the event's expression does not end on an
// attribute gives NeedsAttributeStep and does nothing.
[[gnu::noinline]] bool om_NWSRunAttrActions(NWSScript &script, const NWSGroup &group, F_ObjHandleT targetDoc,
                                            F_ObjHandleT matched, IntT attrIndex, const std::string &attrName,
                                            IntT reportAttr) {
    const F_ObjHandleT scriptsDoc = script.doc;
    if (!targetDoc || !matched || !scriptsDoc || !group.elem || !om_ElementHasContent(targetDoc, matched)) return false;
    const NWSGroup *records = &group;
    const F_ObjHandleT groupElem = group.elem;
    const bool onScripts = targetDoc == scriptsDoc;
    for (size_t i = 0; i < records->attrActions.size(); ++i) {
        const NWSAttrAction &action = records->attrActions[i];
        IntT code = om_NWSReadAttrAction(scriptsDoc, action, targetDoc, matched);
        if (code >= NWAttr::MoveValuesToNamed && code <= NWAttr::PasteAtMatchedEnd &&
            om_XPathAxisOfExpression("", om_NWCompiledSequence(), 0) != XA_ATTRIBUTE) {
            code = NWAttr::None;
            ++NodeWizardQuery.attrFailures;
            if (reportAttr == 1)
                om_NWReportActionError(scriptsDoc, action.elem, "", NWSError::NeedsAttributeStep,
                                       NWReportKind::Attribute);
        }
        if (code != NWAttr::None) {
            AttrActionCode = code;
            NWScriptOperands operands;
            bool scriptOnly = code == NWAttr::CopyFirstValueToParameter || code == NWAttr::SetValue ||
                              code == NWAttr::SortValues;
            if (scriptOnly) {
                operands = ScriptOperands(action.own, scriptsDoc, targetDoc, matched);
                operands.sortDirection = action.sortDirection;
                operands.sortKind = action.sortKind;
            }
            om_NWPerformAttrActionNamed(targetDoc, matched, attrIndex, attrName, scriptsDoc,
                                        scriptOnly ? &operands : nullptr, 0);
            if (onScripts) {
                script.stale = true;
                records = AfterEdit(script, groupElem, action.elem, &NWSGroup::attrActions, &i);
            }
        }
        if (Cancelled() || !records) return false;
        if (!om_ElementHasContent(targetDoc, matched)) return false;
    }
    return true;
}

// The event's action groups on one match (see om_NWSRunActionGroups); attrName: the matched
// attribute's name when the match was made ("" to take attrIndex as it is), a copy of its own
// since the match's record may move while the groups run; held: the names the event's element
// actions are known to have in place, when it runs its matches in turn.
IntT RunActionGroups(NWSScript &script, const NWSEvent *event, F_ObjHandleT targetDoc, F_ObjHandleT matched,
                     IntT attrIndex, std::string attrName, IntT reportElem, IntT reportAttr, IntT reportOther,
                     F_ObjHandleT *newTarget, NWSHeldNames *held) {
    *newTarget = 0;
    if (CancelFlag || !event) return 0;
    NodeWizardOptions.reportElemErrors = reportElem;
    NodeWizardOptions.reportAttrErrors = reportAttr;
    const F_ObjHandleT eventElem = event->elem;
    const NWSGroup *next = event->children.data(), *end = next + event->children.size();
    while (next != end) {
        const NWSGroup &group = *next++;
        // A child that is no group, or a disabled group, runs nothing: Esc is polled after it.
        if (group.disabled || group.kind == NWSGroupKind::None) {
            if (Cancelled()) break;
            continue;
        }
        // What the group is, kept: an action on the scripts document has the records read again.
        const F_ObjHandleT groupElem = group.elem;
        const NWSGroupKind kind = group.kind;
        const unsigned long reads = script.reads;
        bool stillThere = false;  // the group's own last look found the matched node
        if (kind == NWSGroupKind::Element) {
            stillThere = om_NWSRunElemActions(script, group, targetDoc, matched, held);
        } else {
            switch (kind) {
            case NWSGroupKind::Attribute:
                stillThere = om_NWSRunAttrActions(script, group, targetDoc, matched, attrIndex, attrName, reportAttr);
                break;
            case NWSGroupKind::Other: {
                F_ObjHandleT switched = 0;
                auto after = [&script, groupElem](F_ObjHandleT actedOn, F_ObjHandleT action,
                                                  const std::vector<NWSOtherAction> **actions, size_t *place) {
                    om_NWSNoteActionOn(script, actedOn);
                    if (!om_NWSRereadScript(script)) return false;
                    const NWSGroup *again = om_NWSFindGroup(script, groupElem);
                    *place = again ? om_NWSPlaceOf(again->otherActions, action) : kNWSGone;
                    *actions = *place == kNWSGone ? nullptr : &again->otherActions;
                    return true;
                };
                om_NWSRunOtherActions(script.doc, groupElem, group.otherActions, targetDoc, matched, reportOther,
                                      &switched, after);
                // The switch is the run's: the match's later groups still work on the match.
                if (switched) *newTarget = switched;
                break;
            }
            case NWSGroupKind::String:
                om_NWSRunStringOps(script.doc, groupElem, group.operations, targetDoc, matched);
                break;
            case NWSGroupKind::Numeric:
                om_NWSRunNumericOps(script.doc, groupElem, group.operations, targetDoc, matched);
                break;
            default:
                break;
            }
            // Other actions may close documents and change definitions: the element and attribute
            // actions after them ask the host afresh.
            if (kind != NWSGroupKind::Attribute) om_NWForgetActionBatch();
        }
        // Read again after an action on the scripts document: the groups go on after this one as
        // the document now holds the event.
        if (script.reads != reads) {
            event = EventRecord(script, eventElem);
            size_t place = event ? om_NWSPlaceOf(event->children, groupElem) : kNWSGone;
            if (place == kNWSGone) {
                next = end = nullptr;  // the event or the group is gone: no group follows
            } else {
                next = event->children.data() + place + 1;
                end = event->children.data() + event->children.size();
            }
        }
        if (Cancelled()) break;
        // A group that ran may have taken the matched element away.
        if (!stillThere && !om_ElementHasContent(targetDoc, matched)) break;
    }
    return 0;
}

// What the first visit of an event collects: every match of its prepared expression from the
// context, less those skipped, up to its maximum, sorted. Empty when the preparation failed.
std::vector<Match> CollectMatches(const NWSEvent &event, bool ready, F_ObjHandleT startDoc, F_ObjHandleT startElem,
                                  IntT startAttr, F_ObjHandleT scriptsDoc, F_ObjHandleT eventElem, IntT interactive,
                                  IntT reportOther) {
    std::vector<Match> matches;
    if (!ready) return matches;
    IntT sequence = NodeWizardRun.sequence;
    om_XPathResetSequence(sequence, 1);
    if (NodeWizardOptions.parametersInXPath == 1) {
        std::vector<std::string> undefined = om_XPathSubstituteParameters(sequence);
        if (interactive == 1 && reportOther == 1)
            for (size_t i = 0; i < undefined.size(); ++i)
                om_NWReportActionError(scriptsDoc, eventElem, "", NWSError::UndefinedParameter, NWReportKind::Other);
    }
    F_ObjHandleT scope = XPATH_SCOPE_MAIN_FLOW;
    if (NodeWizardOptions.allFlows == 1) {
        startElem = 0;
        scope = XPATH_SCOPE_EVERY_FLOW;
    }
    xpath_MatchAll(startDoc, startElem, startAttr, sequence, scope, NodeWizardOptions.maxMatches, matches);
    size_t skip = std::min<size_t>(matches.size(), static_cast<size_t>(NodeWizardRun.skipFirstMatches));
    matches.erase(matches.begin(), matches.begin() + static_cast<long>(skip));
    if (NodeWizardOptions.maxMatches > 0 && matches.size() > static_cast<size_t>(NodeWizardOptions.maxMatches))
        matches.resize(static_cast<size_t>(NodeWizardOptions.maxMatches));
    if (matches.size() > 1) om_NWSSortMatches(event, matches);
    om_NWNameMatchedAttributes(matches);
    return matches;
}

}  // namespace

IntT om_NWSRunActionGroups(NWSScript &script, F_ObjHandleT event, F_ObjHandleT targetDoc, F_ObjHandleT matched,
                           IntT attrIndex, IntT reportElem, IntT reportAttr, IntT reportOther, F_ObjHandleT *newTarget) {
    return RunActionGroups(script, EventRecord(script, event), targetDoc, matched, attrIndex, "", reportElem,
                           reportAttr, reportOther, newTarget, nullptr);
}

// ---- the event walk --------------------------------------------------------------------------

F_ObjHandleT om_NWSRunScriptEvents(F_ObjHandleT target, NWSScript &script, IntT eventNumber, IntT interactive) {
    ++scriptRunsStarted;
    StatusCode = 0;
    CancelFlag = 0;
    if (!target) return 0;
    // The operands report as this run does until it ends (a run started by one of its actions
    // sets its own and gives this one's back).
    struct OperandReportScope {
        IntT saved = operandReport;
        ~OperandReportScope() { operandReport = saved; }
    } operandScope;
    operandReport = interactive == 1 ? 1 : 0;
    const F_ObjHandleT scriptsDoc = script.doc;
    if (!scriptsDoc) {
        StatusCode = NWSError::NoScriptsDoc;
        CancelFlag = 1;
        return target;
    }
    F_ObjHandleT context = om_ElementSelected(target, 1, 1);
    if (!context) context = om_ElementHighestLevel(target, "Main", 0);

    IntT reportElem = interactive == 1 ? NodeWizardOptions.reportElemErrors : 0;
    IntT reportAttr = interactive == 1 ? NodeWizardOptions.reportAttrErrors : 0;
    IntT reportOther = interactive == 1 ? NodeWizardOptions.reportOtherErrors : 0;

    // The matches' element and attribute actions run as one batch, as Perform Action(s) On All's do.
    NWActionBatch batch;
    om_NWSResetEventRegistry(0);
    IntT move = kMoveDown;
    long cur = script.nodes.empty() ? -1 : 0;
    IntT eventCounter = 0;
    for (long visits = 0; cur >= 0 && visits < kMaxVisits; ++visits) {
        const unsigned long runs = scriptRunsStarted, reads = script.reads;
        const NWSNode &node = script.nodes[static_cast<size_t>(cur)];  // as read: until the records are read again
        const F_ObjHandleT curElem = node.elem;
        IntT reached = move;
        bool stayHere = false;
        bool isEvent = node.isEvent, isSubEvent = node.isSubEvent;
        if (reached != kMoveUp && isEvent) ++eventCounter;
        if ((isEvent || isSubEvent) && node.disabled) {
            move = kMoveUp;
        } else if ((isEvent || isSubEvent) && (eventNumber <= 0 || eventNumber == eventCounter)) {
            const NWSEvent &event = script.events[static_cast<size_t>(node.event)];
            const bool subEventLast = event.subEventLast;
            // Every visit prepares the event afresh: its expression, the parameter it names and its
            // compiled form as they are now.
            IntT ready = om_NWSPrepareEventXPath(event, script.name, context, interactive);
            PreparedEvent prepared = PreparedNow(event);
            if (NodeWizardRun.sequence > XPathLastSequenceNumber) {
                if (interactive == 1) al_ok2("NWS_GEN_MSG_18");
                CancelFlag = 1;
                return target;
            }
            if (reached != kMoveUp) {
                F_ObjHandleT startElem = 0, startDoc = target;
                IntT startAttr = -1;
                if (isEvent) {
                    startElem = context && om_ElementHasContent(target, context) ? context
                                                                                  : om_ElementHighestLevel(target, "Main", 0);
                } else {
                    F_ObjHandleT parentElem =
                        node.parent >= 0 ? script.nodes[static_cast<size_t>(node.parent)].elem : script.elem;
                    IntT parent = om_NWSFindEventMatches(parentElem);
                    if (parent < 0 || ScriptEventRegistry[static_cast<size_t>(parent)].empty()) {
                        al_ok(kCriticalOne);
                        CancelFlag = 1;
                        return target;
                    }
                    const Match &from = ScriptEventRegistry[static_cast<size_t>(parent)].first();
                    startElem = from.elem;
                    startAttr = from.attr;
                    startDoc = from.doc;
                }
                om_NWSStoreEventMatches(curElem, CollectMatches(event, ready == 1, startDoc, startElem, startAttr,
                                                                scriptsDoc, curElem, interactive, reportOther));
            }
            IntT index = om_NWSFindEventMatches(curElem);
            if (index < 0) {
                al_ok(kCriticalTwo);
                CancelFlag = 1;
                return target;
            }
            ScriptEventMatches *record = &ScriptEventRegistry[static_cast<size_t>(index)];
            if (reached == kMoveUp && !record->empty()) ++record->head;
            if (!record->empty() && RunsInPlace(event) && target != scriptsDoc) {
                // Each match runs as the walk's return to the event for it would run it: the same
                // polls, the preparation made again and the look-up of the event's matches,
                // without the rest of the walk. Should an action work on the scripts document (or
                // another run start), the walk takes over again: the records are read again and
                // the event revisited from the document as it then is.
                NWSHeldNames held;
                for (;;) {
                    F_ObjHandleT switched = 0;  // stays 0: no element or attribute action switches
                    const Match &m = record->first();
                    RunActionGroups(script, &event, m.doc, m.elem, m.attr, m.attrName, reportElem, reportAttr,
                                    reportOther, &switched, m.doc == scriptsDoc ? nullptr : &held);
                    if (CancelFlag) break;
                    if (visits % kPollEvery == 0) {
                        om_PollUserCancel();
                        if (CancelFlag) break;
                    }
                    if (++visits >= kMaxVisits) break;
                    if (script.reads != reads || runs != scriptRunsStarted) {
                        stayHere = true;  // the walk comes back to the event for its next match
                        break;
                    }
                    if (PreparesAsBefore(prepared)) {
                        PutBack(prepared);
                    } else {
                        om_NWSPrepareEventXPath(event, script.name, context, interactive);
                        if (NodeWizardRun.sequence > XPathLastSequenceNumber) {
                            if (interactive == 1) al_ok2("NWS_GEN_MSG_18");
                            CancelFlag = 1;
                            return target;
                        }
                        prepared = PreparedNow(event);
                    }
                    // The event's record is where it was: only a run started in between changes
                    // the registry, and then the walk has taken over.
                    if (!record->empty()) ++record->head;
                    if (record->empty()) break;
                }
                if (CancelFlag || visits >= kMaxVisits) break;
                move = kMoveUp;  // the matches ran out at this visit: the walk goes on after the event
            } else if (!record->empty()) {
                F_ObjHandleT switched = 0;
                const Match &m = record->first();
                RunActionGroups(script, &event, m.doc, m.elem, m.attr, m.attrName, reportElem, reportAttr, reportOther,
                                &switched, nullptr);
                if (switched) {
                    target = switched;
                    context = 0;
                }
                if (subEventLast) {
                    move = kMoveDown;
                } else {
                    move = kMoveUp;
                    stayHere = true;
                }
            } else {
                move = kMoveUp;
            }
        }
        if (CancelFlag) break;
        if (visits % kPollEvery == 0) {
            om_PollUserCancel();
            if (CancelFlag) break;
        }
        // A run started from an action may have changed the scripts document as well. Read again,
        // the walk goes on from the element it had reached; gone, the walk ends there.
        if (runs != scriptRunsStarted) script.stale = true;
        om_NWSRereadScript(script);
        if (script.reads != reads) {
            cur = om_NWSNodeIndex(script, curElem);
            if (cur < 0) break;
        }
        if (!stayHere) cur = WalkStep(script, cur, &move);
    }
    om_NWSResetEventRegistry(0);
    return target;
}
