// The Node Wizard Scripts document: finding or opening the current one, hidden working copies,
// and the lookups of scripts, events, names and descriptions.
#include "nodewizard/scripts_doc.h"

#include "lib/dialogs/msgbox.h"
#include "lib/host/attributes.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_query.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/host/paths.h"
#include "lib/state/scripts.h"
#include "lib/state/settings_files.h"
#include "lib/strings/heapstr.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "xpath/xpath.h"

namespace {

// Longest walk over a scripts document's subtree before a lookup gives up.
constexpr long kMaxWalkSteps = 10000000;
// Highest script or event number a lookup accepts.
constexpr IntT kMaxScriptNumber = 10000;
// Texts of names and short settings are read cut to this many characters.
constexpr IntT kNameChars = 255;

// The script and name tags are compared byte for byte (TagIsExactly) wherever a script must be
// identified, and ignoring case (TagIs) in the event lookups. The XPath lists only
// NodeWizardScript elements that are children of a NodeWizardScripts element.
const char *const kScriptTag = "NodeWizardScript";
const char *const kScriptNameTag = "NWScriptName";
const char *const kEventTag = "NWScriptEvent";
const char *const kScriptListXPath = "//NodeWizardScripts/NodeWizardScript";

// Tests the tag the host reports for the element through om_NWSTagIs, so "nwscriptevent" matches
// kEventTag.
bool TagIs(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &tag) {
    return om_NWSTagIs(om_ElementTag(doc, elem, 0), tag.c_str());
}

// A byte-for-byte tag test: "nodewizardscript" does not count as a script in ScriptsNamed,
// om_NWSFindScript or om_NWSListScriptNames.
bool TagIsExactly(F_ObjHandleT doc, F_ObjHandleT elem, const char *tag) { return om_ElementTag(doc, elem, 0) == tag; }

// Copies the path into a heap string and normalises it there, with forward slashes when the flag
// is 1. The copy is freed before the result returns as a std::string.
std::string PathForm(const std::string &path, IntT forwardSlash) {
    StringT p = om_StrCopy(path.c_str());
    om_PathNormalize(&p, forwardSlash, 0);
    std::string out(qv::View(p));
    om_StrFree(&p);
    return out;
}

// The highest-level element of the document's main flow.
F_ObjHandleT MainRoot(F_ObjHandleT doc) {
    return om_ElementHighestLevel(doc, "", F_ApiGetId(0, doc, FP_MainFlowInDoc));
}

// Gives an empty value both when there is no main root and when the attribute read answers below
// 0, so a missing Version1 and an empty one look the same to callers.
std::string Version1Of(F_ObjHandleT doc) {
    std::string value;
    F_ObjHandleT root = MainRoot(doc);
    if (!root || om_AttrGetValue(doc, root, "Version1", &value) < 0) return std::string();
    return value;
}

bool OnScreen(F_ObjHandleT doc) { return F_ApiGetInt(0, doc, FP_IsOnScreen) != 0; }

// True when the document's Version1 holds the hidden-copy mark (ignoring case).
bool IsMarked(F_ObjHandleT doc) {
    // A substring test, not equality. A Version1 of a forward-slash path followed by the mark, as
    // written at 302, matches, and so does any other value that contains the mark.
    return qv::FoldCase(Version1Of(doc)).find(qv::FoldCase(kHiddenCopyMark)) != std::string::npos;
}

// True when the document's path, or its file name, is the path (normalised, ignoring case).
bool IsNamed(F_ObjHandleT doc, const std::string &path) {
    // Both texts must be non-empty. The file-name branch matters only when the path itself is a
    // bare file name, because a file name never equals a path that has directories.
    std::string p = DocPathNormalized(HostGetString(0, doc, FP_Path));
    return !path.empty() && !p.empty() &&
           (om_StrEqualCI(p.c_str(), path.c_str()) || om_StrEqualCI(DocPathFileName(p).c_str(), path.c_str()));
}

// Calls visit for each element of the subtree below elem in document order until it answers true;
// answers the element it stopped at, or 0.
template <typename Visit>
F_ObjHandleT WalkBelow(F_ObjHandleT doc, F_ObjHandleT elem, Visit visit) {
    // Walks the subtree in pre-order without recursion and stays below elem, so elem's own
    // siblings are never visited. The step cap ends the walk after kMaxWalkSteps elements even if
    // the links loop.
    if (!doc || !elem) return 0;
    F_ObjHandleT e = F_ApiGetId(doc, elem, FP_FirstChildElement);
    for (long steps = 0; e && steps < kMaxWalkSteps; ++steps) {
        if (visit(e)) return e;
        F_ObjHandleT next = F_ApiGetId(doc, e, FP_FirstChildElement);
        // From a leaf, takes the next sibling. When there is none, climbs to the parent and tries
        // its sibling, and stops climbing on reaching elem.
        while (!next && e && e != elem) {
            next = F_ApiGetId(doc, e, FP_NextSiblingElement);
            if (!next) e = F_ApiGetId(doc, e, FP_ParentElement);
        }
        // If the climb reached elem, the whole subtree has been visited.
        if (!next || e == elem) return 0;
        e = next;
    }
    return 0;
}

// The scripts named by the name in document order (the NWScriptName elements' parents tagged
// exactly NodeWizardScript).
std::vector<F_ObjHandleT> ScriptsNamed(F_ObjHandleT doc, const std::string &name) {
    std::vector<F_ObjHandleT> out;
    F_ObjHandleT root = MainRoot(doc);
    // Always answers false so the walk keeps going and collects every match. The name is compared
    // with the first paragraph cut to 255 characters.
    auto consider = [&](F_ObjHandleT e) {
        if (TagIsExactly(doc, e, kScriptNameTag) && om_NWSFirstPgf(doc, e, kNameChars) == name) {
            F_ObjHandleT parent = F_ApiGetId(doc, e, FP_ParentElement);
            if (TagIsExactly(doc, parent, kScriptTag)) out.push_back(parent);
        }
        return false;
    };
    if (root) {
        // The root itself is checked first, because WalkBelow never visits the element it starts
        // from.
        consider(root);
        WalkBelow(doc, root, consider);
    }
    return out;
}

}  // namespace

bool om_NWSTagIs(const std::string &tag, const char *name) {
    size_t i = 0;
    for (; i < tag.size() && name[i]; ++i) {
        unsigned char a = static_cast<unsigned char>(tag[i]), b = static_cast<unsigned char>(name[i]);
        // A byte of 0x80 or above on either side hands the whole comparison to the host's
        // case-insensitive equality.
        if (a >= 0x80 || b >= 0x80) return om_StrEqualCI(tag.c_str(), name) == 1;
        // Bytes that differ in more than the 0x20 bit can never be case variants.
        if (a != b && (a | 0x20) != (b | 0x20)) return false;
        // Bytes that differ only in 0x20 count as equal only when they are letters. For example
        // '@' (0x40) and '`' (0x60) fold alike but are rejected here.
        if (a != b && !((a | 0x20) >= 'a' && (a | 0x20) <= 'z')) return false;
    }
    // Both texts must end together. For example tag "Yes" against name "YesNo" stops at i=3 with
    // 'N' left in the name, so the answer is false.
    return i == tag.size() && name[i] == 0;
}

// Looks only at direct children and answers the first match in sibling order.
F_ObjHandleT om_NWSChild(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &tag) {
    if (!doc || !elem) return 0;
    for (F_ObjHandleT c = F_ApiGetId(doc, elem, FP_FirstChildElement); c; c = F_ApiGetId(doc, c, FP_NextSiblingElement))
        if (TagIs(doc, c, tag)) return c;
    return 0;
}

F_ObjHandleT om_NWSFindBelow(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &tag) {
    // The match is case-insensitive, and elem itself is excluded because WalkBelow starts at its
    // first child.
    return WalkBelow(doc, elem, [&](F_ObjHandleT e) { return TagIs(doc, e, tag); });
}

IntT om_NWSSettingIsYes(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &tag) {
    // Only the first element with the tag anywhere below counts. Yes must be its direct child, and
    // any later setting with the same tag is ignored.
    F_ObjHandleT setting = om_NWSFindBelow(doc, elem, tag);
    return setting && om_NWSChild(doc, setting, "Yes") ? 1 : 0;
}

std::string om_NWSFirstPgf(F_ObjHandleT doc, F_ObjHandleT elem, IntT maxChars) {
    return om_ElementText(doc, elem, 1, maxChars, 0, 0);
}

std::string om_NWSHiddenCopyMarker(const std::string &path) { return PathForm(path, 1) + kHiddenCopyMark; }

bool qv_NWSIsHiddenCopy(F_ObjHandleT doc) {
    // The kind check excludes books. Only documents that are off screen and carry the mark count
    // as hidden copies.
    return doc && F_OBJ_KIND(doc) == FO_Doc && !OnScreen(doc) && IsMarked(doc);
}

void qv_NWSAdoptShownCopy(F_ObjHandleT doc) {
    // Does nothing unless the document is open, on screen and still marked.
    F_ObjHandleT root = doc && om_DocIsOpen(doc) && OnScreen(doc) && IsMarked(doc) ? MainRoot(doc) : 0;
    if (!root) return;
    // Restores the Version1 values saved at 301 only when they were saved for this document;
    // otherwise Version1 is set to an empty list.
    om_AttrSetValues(doc, root, "Version1", -1, HiddenCopyVersion.doc == doc ? HiddenCopyVersion.values
                                                                              : std::vector<std::string>{}, 0);
    // The saved values are dropped once used, so a second adoption of the same document writes an
    // empty list.
    if (HiddenCopyVersion.doc == doc) HiddenCopyVersion = HiddenCopyVersionT{};
    // Leaves the host error code at 0, whatever the attribute calls set.
    FA_errno = 0;
}

F_ObjHandleT qv_NWSUserDocument(F_ObjHandleT doc) {
    if (!qv_NWSIsHiddenCopy(doc)) return doc;
    const std::string path = DocPathNormalized(HostGetString(0, doc, FP_Path));
    // Answers the first open document in this list whose path or file name equals the copy's
    // normalised path.
    for (UIntT open : om_DocGetOpenIds(0, 0, 0))
        if (IsNamed(open, path)) return open;
    return 0;
}

void om_NWSCloseHiddenCopies(F_ObjHandleT keep) {
    for (UIntT doc : om_DocGetOpenIds(0, 1, 1))
        if (doc != keep && qv_NWSIsHiddenCopy(doc)) om_DocClose(doc, 0);
}

F_ObjHandleT om_NWSOpenScriptsDocument(IntT kind, IntT openFlag, IntT reportFlag) {
    std::string path = PathForm(ScriptsDocPath, 0);
    std::string marker = om_NWSHiddenCopyMarker(ScriptsDocPath);

    // The document of that path (or file name); an instance on screen wins over a hidden one.
    F_ObjHandleT byPath = 0, hidden = 0;
    for (UIntT doc : om_DocGetOpenIds(0, 1, 1)) {
        // Keeps the first document of the path, but swaps it for a later one that is on screen
        // when the kept one is not.
        if (IsNamed(doc, path) && (!byPath || (!OnScreen(byPath) && OnScreen(doc)))) byPath = doc;
        // Here the hidden copy must carry exactly this path's marker (ignoring case), not merely
        // contain the mark as IsMarked accepts.
        if (!hidden && !OnScreen(doc) && om_StrEqualCI(Version1Of(doc).c_str(), marker.c_str())) hidden = doc;
    }

    F_ObjHandleT result = 0;
    // Kind 1 or 3 takes the document found by path, and kind 2 or 3 takes the hidden copy. Kind 3
    // therefore prefers the path match, and opening happens only when the kind's own candidate is
    // absent.
    if (kind != kNWSDocHidden && byPath) {
        result = byPath;
    } else if (kind != kNWSDocUser && hidden) {
        result = hidden;
    } else if (openFlag == 1 && !path.empty()) {
        // Kind 2 beside the user's window of the same file: a second, hidden copy.
        if (kind == kNWSDocUser) {
            result = om_DocOpen(path.c_str(), 0, 0, 1, 0, 0, 1);
        } else {
            // Kinds 2 and 3 open a working copy, which is then marked.
            result = om_DocOpen(path.c_str(), 0, 0, 1, 1, 1, 1);
            F_ObjHandleT root = result ? MainRoot(result) : 0;
            if (root) {
                // Saves Version1 before it is overwritten so qv_NWSAdoptShownCopy can put it back.
                // Only one saved record exists, so a later hidden open replaces it.
                HiddenCopyVersion = {result, om_AttrGetValues(result, root, "Version1", -1, 0, 0)};
                om_AttrSetValues(result, root, "Version1", -1, {marker}, 0);
            }
        }
    }
    // The box appears only when nothing was found or opened.
    if (!result && reportFlag == 1)
        al_ok(qv::FormatMessage(qv::LangMessage("QVRN_GEN_MSG_15"), {ScriptsDocPath}).c_str());
    // Runs even when result is 0, in which case every hidden copy is closed.
    om_NWSCloseHiddenCopies(result);
    return result;
}

bool qv_NWSIsUserScriptsWindow(F_ObjHandleT doc) {
    // Books never qualify because of the kind check.
    return doc && F_OBJ_KIND(doc) == FO_Doc && OnScreen(doc) && IsNamed(doc, PathForm(ScriptsDocPath, 0));
}

IntT om_NWSScriptIsActive(F_ObjHandleT scriptsDoc, F_ObjHandleT script) {
    return om_NWSSettingIsYes(scriptsDoc, script, "ScriptIsActive");
}

F_ObjHandleT om_NWSFindScript(F_ObjHandleT scriptsDoc, const std::string &name, IntT number, IntT includeInactive) {
    if (!scriptsDoc) return 0;
    if (name.empty()) {
        if (number <= 0 || number > kMaxScriptNumber) return 0;
        // With an empty name, the count starts at the first script found anywhere below the main
        // root, or at the root itself when that is a script.
        F_ObjHandleT script = om_NWSFindBelow(scriptsDoc, MainRoot(scriptsDoc), kScriptTag);
        if (!script && TagIs(scriptsDoc, MainRoot(scriptsDoc), kScriptTag)) script = MainRoot(scriptsDoc);
        // Each sibling element counts, whatever its tag. For example, with siblings S1, Comment,
        // S2 and number 3, the loop moves S1 → Comment → S2, and S2 passes the exact-tag test.
        for (IntT i = 1; script && i < number; ++i) script = F_ApiGetId(scriptsDoc, script, FP_NextSiblingElement);
        if (!script || !TagIsExactly(scriptsDoc, script, kScriptTag)) return 0;
        return includeInactive == 1 || om_NWSScriptIsActive(scriptsDoc, script) ? script : 0;
    }
    // An active script of the name wins over an inactive one placed before it.
    std::vector<F_ObjHandleT> named = ScriptsNamed(scriptsDoc, name);
    for (F_ObjHandleT script : named)
        if (om_NWSScriptIsActive(scriptsDoc, script)) return script;
    return includeInactive == 1 && !named.empty() ? named.front() : 0;
}

F_ObjHandleT om_NWSFindEvent(F_ObjHandleT scriptsDoc, const std::string &scriptName, IntT scriptNumber,
                             IntT eventNumber) {
    if (eventNumber < 1 || eventNumber > kMaxScriptNumber) return 0;
    // Inactive scripts are searched too (flag 1). Only children tagged NWScriptEvent, ignoring
    // case, are counted toward eventNumber.
    F_ObjHandleT script = om_NWSFindScript(scriptsDoc, scriptName, scriptNumber, 1);
    IntT seen = 0;
    for (F_ObjHandleT c = script ? F_ApiGetId(scriptsDoc, script, FP_FirstChildElement) : 0; c;
         c = F_ApiGetId(scriptsDoc, c, FP_NextSiblingElement)) {
        if (TagIs(scriptsDoc, c, kEventTag) && ++seen == eventNumber) return c;
    }
    return 0;
}

std::vector<std::string> om_NWSListScriptNames(F_ObjHandleT scriptsDoc, IntT includeInactive, IntT markDisabled,
                                               IntT selectIndex) {
    std::vector<std::string> names;
    if (!scriptsDoc) return names;
    std::vector<F_ObjHandleT> scripts = om_XPathListMatches(scriptsDoc, 0, kScriptListXPath, 0, nullptr, 0);
    for (size_t i = 0; i < scripts.size(); ++i) {
        F_ObjHandleT script = scripts[i];
        // selectIndex counts every XPath match before any filtering, so the script shown may be
        // one that is then left out of the names.
        if (static_cast<IntT>(i) == selectIndex) om_DocGoToObject(scriptsDoc, script);
        F_ObjHandleT first = F_ApiGetId(scriptsDoc, script, FP_FirstChildElement);
        // Scripts whose first child is not exactly NWScriptName give no entry and are not counted
        // in the names.
        if (!first || !TagIsExactly(scriptsDoc, first, kScriptNameTag)) continue;
        bool active = om_NWSScriptIsActive(scriptsDoc, script) == 1;
        if (!active && includeInactive != 1) continue;
        std::string name = om_NWSFirstPgf(scriptsDoc, first, kNameChars);
        if (name.empty()) continue;
        // The mark is added only after the empty-name check, so an unnamed inactive script still
        // gives no entry.
        if (!active && markDisabled == 1) name += " (**DISABLED**)";
        names.push_back(name);
    }
    return names;
}

IntT om_NWSListEventNames(F_ObjHandleT scriptsDoc, F_ObjHandleT script, const std::string &scriptName,
                          IntT withPlaceholders, std::vector<std::string> *out) {
    out->clear();
    if (!scriptsDoc) return 0;
    // Searches by name alone (number 0), inactive scripts included.
    if (!script) script = om_NWSFindScript(scriptsDoc, scriptName, 0, 1);
    if (!script) return 0;
    for (F_ObjHandleT c = F_ApiGetId(scriptsDoc, script, FP_FirstChildElement); c;
         c = F_ApiGetId(scriptsDoc, c, FP_NextSiblingElement)) {
        if (!TagIs(scriptsDoc, c, kEventTag)) continue;
        F_ObjHandleT first = F_ApiGetId(scriptsDoc, c, FP_FirstChildElement);
        // An event has a name only when its first child is EventName; any other first child makes
        // it unnamed.
        std::string name = first && TagIs(scriptsDoc, first, "EventName") ? om_NWSFirstPgf(scriptsDoc, first, kNameChars)
                                                                         : std::string();
        if (!name.empty())
            out->push_back(name);
        else if (withPlaceholders == 1)
            out->push_back(qv::LangTranslate("Quorvane - Node Wizard Scripts", "{no name}", false, 0));
    }
    // Answers 1 even when the script has no events and out stays empty.
    return 1;
}

IntT om_NWSGetDescription(F_ObjHandleT scriptsDoc, F_ObjHandleT script, const std::string &scriptName, IntT kind,
                          IntT eventNumber, std::string *out) {
    out->clear();
    if (!scriptsDoc) return 0;
    if (!script) script = om_NWSFindScript(scriptsDoc, scriptName, 0, 1);
    if (!script) return 0;
    F_ObjHandleT holder = 0;
    if (kind == 3) {
        // Takes the first NWScriptDescription anywhere in the script's subtree.
        holder = om_NWSFindBelow(scriptsDoc, script, "NWScriptDescription");
    } else if (kind == 4) {
        F_ObjHandleT event = om_NWSFindBelow(scriptsDoc, script, kEventTag);
        // Starts at the first event below the script, then moves through siblings and counts only
        // those tagged as events. For eventNumber 2 it skips non-event siblings until the next
        // event.
        for (IntT n = 1; event && n < eventNumber;) {
            event = F_ApiGetId(scriptsDoc, event, FP_NextSiblingElement);
            if (event && TagIs(scriptsDoc, event, kEventTag)) ++n;
        }
        // An eventNumber below 1 leaves no holder, so out stays "" and the answer is still 1.
        if (event && eventNumber >= 1) holder = om_NWSFindBelow(scriptsDoc, event, "EventDescription");
    }
    if (holder) *out = om_ElementText(scriptsDoc, holder, 0, 0, 0, 1);
    while (!out->empty() && out->back() == '\n') out->pop_back();
    return 1;
}

void om_NWSPrintScriptsPath(std::string *buffer) { *buffer = ScriptsDocPath; }
