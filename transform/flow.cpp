// Repetition and condition processors: QVRN_for-each repeats its content once per match
// (sorted by a leading QVRN_sort), QVRN_if keeps its content when its test matches, QVRN_choose
// keeps the content of its first matching QVRN_when or of its QVRN_otherwise.
#include <algorithm>
#include <cstdlib>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/state/general_preferences.h"
#include "lib/host/attributes.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_ops.h"
#include "lib/host/element_walk.h"
#include "transform/sorted_places.h"
#include "transform/xform.h"
#include "transform/xform_internal.h"
#include "xpath/xpath.h"

// Resets sortSeq, then takes the first node it selects from m in qdoc. That node may lie in
// another document, given by kdoc, and its first value becomes the key, with 255 passed as the
// last argument. An empty string comes back both when nothing is selected and when the node has no
// value; only *found tells the two apart.
std::string XformSortKey(F_ObjHandleT qdoc, F_ObjHandleT m, IntT sortSeq, bool *found) {
    om_XPathResetSequence(sortSeq, 1);
    IntT attr = -1;
    F_ObjHandleT kdoc = 0;
    F_ObjHandleT k = om_FindNextNodeWithXpath(qdoc, sortSeq, m, 0, &kdoc, &attr);
    if (found) *found = k != 0;
    if (!k) return "";
    std::vector<std::string> values;
    om_XPathMatchValues(kdoc ? kdoc : qdoc, k, values, attr, 255);
    return values.empty() ? std::string() : values.front();
}

namespace {

// A seq of 0 means no sort, so a for-each with no QVRN_sort copies in match order; the defaults
// apply only until TakeSort fills the rule.
struct SortRule {
    IntT seq = 0, order = XSO_Ascending, dataType = XSD_Text;
};

// Reads and deletes a leading QVRN_sort of elem; 0 with StatusCode XformErr::Critical when its expression is gone.
bool TakeSort(F_ObjHandleT doc, F_ObjHandleT elem, SortRule &sort) {
    // Only the first child element is looked at, and no such child, or one of another kind, leaves
    // the rule unchanged and returns true.
    F_ObjHandleT first = F_ApiGetId(doc, elem, FP_FirstChildElement);
    if (!first || om_XformElementType(doc, first) != XT_Sort) return true;
    sort.seq = XformAttrInt(doc, first, "SequenceNumber");
    sort.order = om_XformSortOrder(doc, first);
    sort.dataType = om_XformSortDataType(doc, first);
    // The sort element is deleted before its number is checked, so it is gone from the for-each
    // even when the check fails.
    F_ApiDelete(doc, first);
    if (sort.seq <= 0) {
        StatusCode = XformErr::Critical;
        return false;
    }
    return true;
}

// Where a new copy with this key goes among the copies placed: before the copy named (0: at the
// end of the container).
XformSortedPlaces::Place om_XformSortedCopyPosition(const XformSortedPlaces &places, const SortRule &sort,
                                                    const std::string &key) {
    // For example, when places is empty, the place found is the end, so the first keyed copy is
    // always pasted at the end of the container.
    return places.Find(key, sort.order, sort.dataType);
}

}  // namespace

// A for-each without a child element is left as it is, and StatusCode stays 0.
void om_XformRunForEach(F_ObjHandleT doc, F_ObjHandleT f) {
    StatusCode = 0;
    if (!F_ApiGetId(doc, f, FP_FirstChildElement)) return;
    XformQuery q;
    if (!XformBeginQuery(doc, f, q)) return;
    // A max_matches of 0 or less means no limit, and the 0 in left then asks XformMatchesIn for
    // every match. With max_matches 5 and three matches in the first document, left is 2 for the
    // next document.
    IntT maxMatches = XformAttrInt(doc, f, "max_matches");
    SortRule sort;
    // The sort is taken out before f is first copied, so no copy carries the QVRN_sort.
    if (!TakeSort(doc, f, sort)) return;
    ElementWalkPushed walk;
    // The copy and paste below work on the document's selection.
    F_ApiSetInt(0, doc, FP_IsInFront, 1);
    // The container is made at the first match, so when nothing matches, f is the only element
    // left and nothing is inserted.
    F_ObjHandleT container = 0;
    std::vector<F_ObjHandleT> copies;  // every copy made
    XformSortedPlaces places;
    IntT taken = 0;
    // The last copy pasted at the end, which XformPasteAtEnd reads and updates.
    F_ObjHandleT tail = 0;
    for (F_ObjHandleT qdoc : q.Documents()) {
        om_XformUpdateProgress(0, qdoc, 1);
        om_PollUserCancel();
        if (StatusCode == StatusCancelled) return;
        IntT left = maxMatches > 0 ? maxMatches - taken : 0;
        // Matches in the for-each itself or in its copies are never repeated.
        std::vector<F_ObjHandleT> skip{f};
        // The container exists only after an earlier document's matches, so this is what keeps
        // later documents from matching inside copies already made.
        if (container) skip.push_back(container);
        std::vector<XformMatch> matches = XformMatchesIn(q, qdoc, left, doc, skip);
        for (const XformMatch &m : matches) {
            om_XformTickProgress();
            om_PollUserCancel();
            if (StatusCode == StatusCancelled) return;
            if (!container) {
                container = om_ElementInsertAfter(doc, f, "QVRN_for-each");
                StatusCode = 0;
                if (!container) return void(StatusCode = XformErr::Critical);
            }
            // f is selected whole and copied afresh for every match, and the paste below uses that
            // copy.
            if (!om_ElementSelect(doc, f, LocElement) || F_ApiCopy(doc, 0) != 0) return void(StatusCode = XformErr::Critical);
            std::string key;
            // The default place is the end of the container, and a keyed match replaces it only
            // when sorting.
            XformSortedPlaces::Place place{places.Size(), 0};
            bool keyed = false;  // a match without a sort key goes at the end, at its turn
            if (sort.seq) {
                key = XformSortKey(m.doc, m.node, sort.seq, &keyed);
                if (keyed) place = om_XformSortedCopyPosition(places, sort, key);
            }
            F_ObjHandleT before = place.before;
            F_ObjHandleT copy = 0;
            if (!before) {
                // At the end, XformPasteAtEnd moves tail to the new copy, and that copy is the one
                // taken.
                if (XformPasteAtEnd(doc, doc, container, tail)) copy = tail;
            } else {
                om_ElementSelect(doc, before, LocBefore);
                // A paste before `before` puts the new copy just ahead of it, so the copy is its
                // previous sibling.
                if (F_ApiPaste(doc, 0) == 0) copy = F_ApiGetId(doc, before, FP_PrevSiblingElement);
            }
            if (!copy) return void(StatusCode = XformErr::Critical);
            copies.push_back(copy);
            // Unkeyed copies are recorded too, with an empty key at the end, so later keyed copies
            // can be placed before them.
            if (sort.seq) {
                places.Insert(place, copy, key);
                F_ApiSetString(doc, copy, FP_UserString, key.c_str());
            }
            // Points the copy's context at its match, so the expressions inside it are evaluated
            // from that node.
            om_XformSetContextAttrs(doc, copy, m.doc, m.node, m.attr, 0);
            om_AttrSetValue(doc, copy, "SequenceNumber", "Spent");
            XformForgetWritten(copy);
            // Cleared after each copy, so a code left by the context or attribute calls does not
            // end the run.
            StatusCode = 0;
            ++taken;
        }
        // Once the limit is reached, no further document is searched.
        if (maxMatches > 0 && taken >= maxMatches) break;
    }
    if (!container) return;
    // The finished copies are unwrapped, then the container.
    for (F_ObjHandleT c : copies) XformUnwrap(doc, c);
    // After both unwraps, the copies' content takes the container's place right after f, in sorted
    // order.
    XformUnwrap(doc, container);
    StatusCode = 0;
}

// Straightens the quotes, substitutes the parameters and compiles the result as a predicate on the
// context node, ".[" + test + "]".
IntT om_XformCompileParamTest(const std::string &test) {
    std::string t = XformStraightenQuotes(test);
    t = XformSubstituteParams(t, 1, GeneralPreferences.xformRecognizeParamsInLiterals);
    IntT n = om_XPathCompile(".[" + t + "]", 1);
    // Any number above the last valid sequence number is reported as a parse failure instead.
    return n > XPathLastSequenceNumber ? XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL : n;
}

// Returns the first node the element's test matches, or 0 when nothing matches, the element is of
// another kind, or an error is set in StatusCode. *outDoc gets the document of the match.
F_ObjHandleT om_XformEvalTest(F_ObjHandleT doc, F_ObjHandleT elem, F_ObjHandleT *outDoc) {
    StatusCode = 0;
    if (outDoc) *outDoc = 0;
    IntT t = om_XformElementType(doc, elem);
    if (t != XT_If && t != XT_When && t != XT_Param) return 0;
    ElementWalkPushed walk;
    XformQuery q;
    std::string test = XformAttr(doc, elem, "test");
    // With the preference on, an If or When test that starts with $ is compiled here, and every
    // other test goes through XformBeginQuery.
    if (GeneralPreferences.xformRecognizeParamsInExpressions && t != XT_Param && !test.empty() && test[0] == '$') {
        IntT n = om_XformCompileParamTest(test);
        if (n == XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL) return StatusCode = XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL, 0;
        F_ObjHandleT inherited = static_cast<F_ObjHandleT>(om_XformGetContextDocId(doc, elem));
        q.seq = n;
        q.ctxDoc = om_XformContextDocument(doc, elem, n);
        if (StatusCode) return 0;
        q.ctxNode = om_XformContextNode(doc, elem, n);
        // The context node is kept only when it is the element itself or its document differs from
        // the inherited one; otherwise the query has no context node.
        if (q.ctxNode != elem && q.ctxDoc != inherited) q.ctxNode = 0;
    } else if (!XformBeginQuery(doc, elem, q)) {
        return 0;
    }
    for (F_ObjHandleT qdoc : q.Documents()) {
        // At most one match is asked for per document, so the first document with a match decides.
        std::vector<XformMatch> m = XformMatchesIn(q, qdoc, 1, 0, {});
        if (!m.empty()) {
            if (outDoc) *outDoc = m.front().doc;
            return m.front().node;
        }
    }
    return 0;
}

F_ObjHandleT om_XformRunIf(F_ObjHandleT doc, F_ObjHandleT e) {
    // An if without a child element, even one holding text, is deleted without evaluating its
    // test.
    if (!F_ApiGetId(doc, e, FP_FirstChildElement)) {
        ElementWalkState.lastMove = WalkUp;
        ElementWalkState.enabled = 1;
        // The next element is found before e is deleted, since e is gone afterwards; the same
        // order holds in every branch below.
        F_ObjHandleT next = om_ElementNextInDocOrder(doc, e);
        F_ApiDelete(doc, e);
        return next;
    }
    F_ObjHandleT m = om_XformEvalTest(doc, e, nullptr);
    // On a test error, e is returned untouched, with the code in StatusCode for the caller.
    if (StatusCode) return e;
    ElementWalkState.enabled = 1;
    if (m) {
        ElementWalkState.lastMove = WalkDown;
        F_ObjHandleT next = om_ElementNextTagged(doc, e);
        if (next == e) {  // nothing tagged inside: go on after it
            ElementWalkState.lastMove = WalkUp;
            next = om_ElementNextTagged(doc, e);
        }
        // The unwrap keeps the content where the if was, so the walk goes on into it through next.
        XformUnwrap(doc, e);
        return next;
    }
    ElementWalkState.lastMove = WalkUp;
    // A failed test removes the if and all its content.
    F_ObjHandleT next = om_ElementNextInDocOrder(doc, e);
    F_ApiDelete(doc, e);
    return next;
}

F_ObjHandleT om_XformRunChoose(F_ObjHandleT doc, F_ObjHandleT e) {
    ElementWalkState.enabled = 1;
    // Each When is tested in order until one matches, and an Otherwise counts only as the last
    // child and only when no When matched.
    std::vector<F_ObjHandleT> kids = XformChildren(doc, e);
    F_ObjHandleT chosen = 0;
    for (F_ObjHandleT w : kids) {
        if (om_XformElementType(doc, w) != XT_When) continue;
        F_ObjHandleT m = om_XformEvalTest(doc, w, nullptr);
        // A test error returns e with nothing deleted.
        if (StatusCode) return e;
        if (m) {
            chosen = w;
            break;
        }
    }
    // For example, with children When, When and Otherwise where neither test matches, the
    // Otherwise is chosen.
    if (!chosen && !kids.empty() && om_XformElementType(doc, kids.back()) == XT_Otherwise) chosen = kids.back();
    StatusCode = 0;
    if (!chosen) {
        ElementWalkState.lastMove = WalkUp;
        // With no branch chosen, the whole choose is deleted.
        F_ObjHandleT next = om_ElementNextTagged(doc, e);
        F_ApiDelete(doc, e);
        return next;
    }
    // Every other child is deleted first, so unwrapping e below leaves only the chosen content.
    for (F_ObjHandleT w : kids)
        if (w != chosen) F_ApiDelete(doc, w);
    F_ObjHandleT next = 0;
    // A chosen branch holding only text and no child element counts as empty.
    if (F_ApiGetId(doc, chosen, FP_FirstChildElement)) {
        next = F_ApiGetId(doc, chosen, FP_FirstChildElement);
        XformUnwrap(doc, chosen);
        XformUnwrap(doc, e);
        // Its first child element, still the same element after both unwraps, is where the walk
        // resumes, moving down into it.
        ElementWalkState.lastMove = WalkDown;
        return next;
    }
    // The chosen branch is empty: the whole choose goes.
    ElementWalkState.lastMove = WalkUp;
    next = om_ElementNextTagged(doc, e);
    F_ApiDelete(doc, e);
    return next;
}
