// Element tree queries (see element_query.h).
#include "lib/host/element_query.h"

#include <algorithm>
#include <unordered_set>

#include "lib/host/element_location.h"
#include "lib/host/element_walk.h"
#include "lib/host/host_values.h"
#include "lib/globals.h"

namespace {

// Loop caps for frame climbing and for page or frame walks, so a cyclic or endless chain still
// ends.
constexpr int kMaxFrameClimb = 1000;
constexpr int kMaxPages = 10000;


F_ElementRangeT ElementSelection(F_ObjHandleT docId) { return F_ApiGetElementRange(0, docId, FP_ElementSelection); }

// The text frame at a text location (text property 1001).
F_ObjHandleT FrameAt(F_ObjHandleT docId, const F_TextLocT &loc) {
    // The frame id is carried in the property's integer field.
    F_PropValT pv = F_ApiGetTextPropVal(docId, &loc, FP_InTextFrame);
    return static_cast<F_ObjHandleT>(pv.propVal.ival);
}

void AddPage(std::vector<UIntT> &pages, F_ObjHandleT page) {
    // Drops 0 and duplicates and keeps first-seen order. The linear search suits the few pages an
    // element spans.
    if (page && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
}

// Keeps the listed elements of the start's subtree in document order; with connectedOnly an
// element is kept only when every ancestor up to the start is listed too.
void KeepListed(F_ObjHandleT docId, F_ObjHandleT flowId, F_ObjHandleT startId, std::vector<UIntT> &list,
                bool connectedOnly) {
    ElementWalkPushed pushed;
    // The input is copied into a set, and the list is refilled in document order, so duplicates in
    // the input appear once.
    std::unordered_set<UIntT> listed(list.begin(), list.end());
    list.clear();
    if (!docId) return;
    // A 0 flow means the main flow, and a 0 start means that flow's highest-level element.
    if (!flowId) flowId = F_ApiGetId(0, docId, FP_MainFlowInDoc);
    if (!startId) startId = F_ApiGetId(docId, flowId, FP_HighestLevelElement);
    if (!startId) return;
    bool startListed = listed.count(startId) > 0;
    // With connectedOnly, an unlisted start means nothing below it can be connected, so the list
    // stays empty.
    if (connectedOnly && !startListed) return;
    if (startListed) list.push_back(startId);
    om_ElementWalkStart();
    // The walk begins at the start's first child and ends when it comes back to the start.
    for (F_ObjHandleT e = F_ApiGetId(docId, startId, FP_FirstChildElement); e && e != startId;
         e = om_ElementNextInDocOrder(docId, e)) {
        bool revisit = ElementWalkState.lastMove == WalkUp;
        bool inList = listed.count(e) > 0;
        if (connectedOnly) {
            if (revisit || !inList) {
                // Marking the step as a move up is how an unlisted element's subtree is passed
                // over. With start S listed, child A unlisted and grandchild B listed, B is kept
                // only when connectedOnly is false.
                ElementWalkState.lastMove = WalkUp;
                continue;
            }
            list.push_back(e);
        } else if (!revisit && inList) {
            list.push_back(e);
        }
    }
}

}  // namespace

F_ObjHandleT FramePage(F_ObjHandleT docId, F_ObjHandleT frame) {
    // Frames are climbed to the topmost one, the page frame, whose page is then read. The climb
    // stops after kMaxFrameClimb steps.
    for (int i = 0; frame && i < kMaxFrameClimb; ++i) {
        F_ObjHandleT up = F_ApiGetId(docId, frame, FP_FrameParent);
        if (!up) break;
        frame = up;
    }
    return frame ? F_ApiGetId(docId, frame, FP_PageFramePage) : 0;
}

F_ObjHandleT ParagraphPage(F_ObjHandleT docId, F_ObjHandleT pgfId) {
    return pgfId ? FramePage(docId, F_ApiGetId(docId, pgfId, FP_InTextFrame)) : 0;
}

// ---- structure ------------------------------------------------------------------------------

IntT om_ElementHasContent(F_ObjHandleT docId, F_ObjHandleT objId) {
    if (!docId || !objId) return 0;
    // A flow has content when it has a text frame. A tagged element always counts as having
    // content.
    if (F_OBJ_KIND(objId) == FO_Flow) return F_ApiGetId(docId, objId, FP_FirstTextFrameInFlow) ? 1 : 0;
    if (HostIsTagged(docId, objId)) return 1;
    F_TextRangeT r = F_ApiGetTextRange(docId, objId, FP_TextRange);
    // An untagged node has content when either end of its text range names a paragraph.
    return (r.beg.objId || r.end.objId) ? 1 : 0;
}

IntT om_ElementIsEmpty(F_ObjHandleT docId, F_ObjHandleT elemId) {
    // Missing ids and objects without content count as empty (1). An untagged node with content is
    // not empty.
    if (!docId || !elemId || !om_ElementHasContent(docId, elemId)) return 1;
    if (!HostIsTagged(docId, elemId)) return 0;
    if (F_ApiGetId(docId, elemId, FP_FirstChildElement)) return 0;
    // The element's content is selected to read its extent, which leaves the document's element
    // selection there.
    om_ElementSelect(docId, elemId, LocContent);
    F_ElementRangeT sel = ElementSelection(docId);
    // A childless element's content runs from offset 0 to its end. Two zero offsets mean it has no
    // characters.
    return (sel.beg.offset > 0 || sel.end.offset > 0) ? 0 : 1;
}

IntT om_ElementCountChildren(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag, IntT all) {
    if (!docId || !elemId) return 0;
    IntT n = 0;
    for (F_ObjHandleT c = F_ApiGetId(docId, elemId, FP_FirstChildElement); c;
         c = F_ApiGetId(docId, c, FP_NextSiblingElement)) {
        std::string name = HostElementDefName(docId, c);
        // A non-empty tag counts exact matches only. Otherwise all 1 counts every child, including
        // untagged ones, and any other value counts tagged children only, those with a non-empty
        // name.
        if (!tag.empty() ? name == tag : (all == 1 || !name.empty())) ++n;
    }
    return n;
}

IntT om_ElementSiblingPosition(F_ObjHandleT docId, F_ObjHandleT elemId, IntT positionFlag) {
    if (!HostHaveDocAndObject(docId, elemId)) return 0;
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    // A root counts as first of one, for both values of the flag.
    if (!parent) return 1;
    IntT n = 0, pos = 0;
    for (F_ObjHandleT c = F_ApiGetId(docId, parent, FP_FirstChildElement); c;
         c = F_ApiGetId(docId, c, FP_NextSiblingElement)) {
        ++n;
        if (c == elemId) pos = n;
    }
    // Positions are 1-based: the third child gives 3, and the child count otherwise. An element
    // not found among its parent's children gives position 0.
    return positionFlag == 1 ? pos : n;
}

F_ObjHandleT om_ElementTopAncestor(F_ObjHandleT docId, F_ObjHandleT elemId) {
    if (!docId) docId = F_ApiGetId(0, 0, FP_ActiveDoc);
    if (!docId || !elemId) return 0;
    F_ObjHandleT e = elemId;
    // Climbs while a parent exists, so an element that is already the root is returned as is.
    for (F_ObjHandleT p = F_ApiGetId(docId, e, FP_ParentElement); p; p = F_ApiGetId(docId, p, FP_ParentElement)) e = p;
    return e;
}

F_ObjHandleT om_FlowFind(F_ObjHandleT docId, const std::string &flowName, IntT caseFlag) {
    if (!docId) return 0;
    // An empty name or "Main", in any letter case, gives the main flow without looking at names.
    if (flowName.empty() || F_StrICmp(flowName.c_str(), "Main") == 0) return F_ApiGetId(0, docId, FP_MainFlowInDoc);
    for (F_ObjHandleT f = F_ApiGetId(0, docId, FP_FirstFlowInDoc); f; f = F_ApiGetId(docId, f, FP_NextFlowInDoc)) {
        std::string name = HostGetString(docId, f, FP_Name);
        // Unnamed flows never match, even with an empty search name, since that case returned
        // above.
        if (name.empty()) continue;
        if (caseFlag ? name == flowName : F_StrICmp(name.c_str(), flowName.c_str()) == 0) return f;
    }
    return 0;
}

F_ObjHandleT om_ElementHighestLevel(F_ObjHandleT docOrBookId, const std::string &flowName, F_ObjHandleT flowId) {
    IntT kind = F_OBJ_KIND(docOrBookId);
    if (kind == FO_Book) return F_ApiGetId(0, docOrBookId, FP_HighestLevelElement);
    if (kind != FO_Doc) return 0;
    // The flow name is matched case-sensitively here. A given flowId skips the lookup.
    if (!flowId) flowId = om_FlowFind(docOrBookId, flowName, 1);
    return flowId ? F_ApiGetId(docOrBookId, flowId, FP_HighestLevelElement) : 0;
}

F_ObjHandleT om_DocFlowOfObject(F_ObjHandleT docId, F_ObjHandleT objId) {
    if (!docId || !objId) return 0;
    IntT kind = F_OBJ_KIND(objId);
    F_ObjHandleT frame = 0;
    F_ObjHandleT top = 0;
    if (kind == FO_Element)
        top = om_ElementTopAncestor(docId, objId);
    else if (kind == FO_Pgf)
        frame = F_ApiGetId(docId, objId, FP_InTextFrame);
    else if (kind == FO_TextFrame)
        frame = objId;
    else
        return 0;
    for (F_ObjHandleT f = F_ApiGetId(0, docId, FP_FirstFlowInDoc); f; f = F_ApiGetId(docId, f, FP_NextFlowInDoc)) {
        if (kind == FO_Element) {
            // An element belongs to the flow whose highest-level element is the element's topmost
            // ancestor.
            if (top && F_ApiGetId(docId, f, FP_HighestLevelElement) == top) return f;
            continue;
        }
        int steps = 0;
        // A paragraph or text frame belongs to the flow whose chain of text frames contains the
        // frame, walked at most kMaxPages frames per flow.
        for (F_ObjHandleT t = F_ApiGetId(docId, f, FP_FirstTextFrameInFlow); t && steps < kMaxPages;
             t = F_ApiGetId(docId, t, FP_NextTextFrameInFlow), ++steps)
            if (t == frame) return f;
    }
    return 0;
}

std::vector<std::string> om_DocElementDefNames(F_ObjHandleT docId, IntT sortFlag, IntT caseFlag) {
    std::vector<std::string> names;
    if (!docId) return names;
    for (F_ObjHandleT d = F_ApiGetId(0, docId, FP_FirstElementDefInDoc); d;
         d = F_ApiGetId(docId, d, FP_NextElementDefInDoc))
        names.push_back(HostGetString(docId, d, FP_Name));
    if (sortFlag == 1)
        std::stable_sort(names.begin(), names.end(), [caseFlag](const std::string &a, const std::string &b) {
            return caseFlag ? a < b : F_StrICmp(a.c_str(), b.c_str()) < 0;
        });
    return names;
}

// ---- selection ------------------------------------------------------------------------------

F_ObjHandleT om_ElementSelected(F_ObjHandleT docId, IntT insertionPointFlag, IntT graphicFlag) {
    StatusCode = 0;
    // The comma expression sets StatusNoDocument and returns 0.
    if (!docId) return StatusCode = StatusNoDocument, 0;
    if (F_OBJ_KIND(docId) == FO_Doc && graphicFlag == 1) {
        F_ObjHandleT g = F_ApiGetId(0, docId, FP_FirstSelectedGraphicInDoc);
        // From the first selected graphic, frame parents are climbed until one belongs to an
        // element, which wins over the text selection.
        for (int i = 0; g && i <= kMaxFrameClimb; ++i) {
            F_ObjHandleT e = F_ApiGetId(docId, g, FP_Element);
            if (e) return e;
            g = F_ApiGetId(docId, g, FP_FrameParent);
        }
    }
    F_ElementRangeT sel = ElementSelection(docId);
    // Different child ids at the two ends mean a range over elements, and its first element is
    // returned. {P, E, 0}..{P, next, 0} gives E.
    if (sel.beg.childId != sel.end.childId) return sel.beg.childId;
    // With equal child ids the selection lies in one place, and the flag returns the parent that
    // holds it.
    if (insertionPointFlag == 1 && sel.beg.parentId == sel.end.parentId) return sel.beg.parentId;
    return 0;
}

F_ObjHandleT om_ElementSelectedInFrontDoc(F_ObjHandleT *docId) {
    F_ObjHandleT front = 0;
    for (F_ObjHandleT d = F_ApiGetId(0, 0, FP_FirstOpenDoc); d; d = F_ApiGetId(0, d, FP_NextOpenDocInSession))
        if (F_ApiGetInt(0, d, FP_IsInFront)) {
            front = d;
            break;
        }
    if (docId) *docId = front;
    // The graphic flag is on, so a selected graphic's element is preferred.
    return front ? om_ElementSelected(front, 0, 1) : 0;
}

// ---- pages ----------------------------------------------------------------------------------

std::vector<UIntT> om_ElementPages(F_ObjHandleT docId, F_ObjHandleT elemId) {
    std::vector<UIntT> pages;
    if (!docId || !elemId) return pages;
    IntT kind = F_ApiGetInt(docId, elemId, FP_ElementType);
    F_ObjHandleT obj = F_ApiGetId(docId, elemId, FP_Object);
    if (kind == FV_FO_CONTAINER) {
        F_TextRangeT r = F_ApiGetTextRange(docId, elemId, FP_TextRange);
        F_TextLocT loc = r.beg;
        // A container's pages come from each paragraph's frame, from its first paragraph to its
        // last, plus the frame at the range end.
        for (int i = 0; loc.objId && i < kMaxPages; ++i) {
            AddPage(pages, FramePage(docId, FrameAt(docId, loc)));
            if (loc.objId == r.end.objId) break;
            loc = F_TextLocT{F_ApiGetId(docId, loc.objId, FP_NextPgfInFlow), 0};
        }
        if (r.end.objId) AddPage(pages, FramePage(docId, FrameAt(docId, r.end)));
    } else if (kind >= FV_FO_SYS_VAR && kind <= FV_FO_EQN) {
        F_ObjHandleT frame = 0;
        F_TextLocT loc{};
        // Inline objects are placed by their text location, and footnotes and graphics by their
        // own frame. Other kinds in this range use their frame parent.
        if (kind == FV_FO_SYS_VAR || kind == FV_FO_XREF)
            loc = F_ApiGetTextRange(docId, obj, FP_TextRange).beg;
        else if (kind == FV_FO_MARKER)
            loc = F_ApiGetTextLoc(docId, obj, FP_TextLoc);
        else if (kind == FV_FO_FOOTNOTE || kind == FV_FO_GRAPHIC)
            frame = F_ApiGetId(docId, obj, FP_InTextFrame);
        else
            frame = F_ApiGetId(docId, obj, FP_FrameParent);
        // A missing frame falls back to the frame at the object's text location.
        if (!frame && loc.objId) frame = FrameAt(docId, loc);
        AddPage(pages, FramePage(docId, frame));
    } else if (kind >= FV_FO_TBL && kind <= FV_FO_TBL_CELL) {
        std::vector<F_ObjHandleT> rows;
        if (kind == FV_FO_TBL_ROW) {
            rows.push_back(obj);
        } else if (kind == FV_FO_TBL_CELL) {
            rows.push_back(F_ApiGetId(docId, obj, FP_CellRow));
        } else {
            if (kind == FV_FO_TBL || kind == FV_FO_TBL_TITLE) AddPage(pages, ParagraphPage(docId, F_ApiGetId(docId, obj, FP_FirstPgf)));
            // Row types 0, 1 and 2 select heading, body and footing rows. -1, for a table or
            // title, keeps every row.
            IntT wanted = kind == FV_FO_TBL_HEADING ? 0 : kind == FV_FO_TBL_BODY ? 1 : kind == FV_FO_TBL_FOOTING ? 2 : -1;
            for (F_ObjHandleT row = F_ApiGetId(docId, obj, FP_FirstRowInTbl); row; row = F_ApiGetId(docId, row, FP_NextRowInTbl))
                if (wanted < 0 || F_ApiGetInt(docId, row, FP_RowType) == wanted) rows.push_back(row);
        }
        // Each row is placed by the page of the first paragraph in its first cell.
        for (F_ObjHandleT row : rows)
            AddPage(pages, ParagraphPage(docId, F_ApiGetId(docId, F_ApiGetId(docId, row, FP_FirstCellInRow), FP_FirstPgf)));
    }
    return pages;
}

std::vector<UIntT> om_ElementPageNumbers(F_ObjHandleT docId, F_ObjHandleT elemId) {
    std::vector<UIntT> out;
    // Adds 1 to FP_PageNum, so a page whose FP_PageNum is 0 is reported as 1.
    for (UIntT p : om_ElementPages(docId, elemId)) out.push_back(static_cast<UIntT>(F_ApiGetInt(docId, p, FP_PageNum) + 1));
    return out;
}

std::vector<std::string> om_ElementPageNumStrings(F_ObjHandleT docId, F_ObjHandleT elemId) {
    std::vector<std::string> out;
    // The host's page number string, in the page's own numbering style.
    for (UIntT p : om_ElementPages(docId, elemId)) out.push_back(HostGetString(docId, p, FP_PageNumString));
    return out;
}

// ---- further queries ------------------------------------------------------------------------

IntT om_ElementDepth(F_ObjHandleT docId, F_ObjHandleT topId, F_ObjHandleT elemId) {
    if (!docId) docId = F_ApiGetId(0, 0, FP_ActiveDoc);
    if (!docId || !elemId) return -1;
    // Without a top, the root is used, so the result is the number of steps from the element to
    // the root.
    if (!topId) topId = om_ElementTopAncestor(docId, elemId);
    IntT depth = 0;
    // elemId equal to topId gives 0. A top that is not an ancestor gives the number of levels up
    // to the root.
    for (F_ObjHandleT e = elemId; e && e != topId; e = F_ApiGetId(docId, e, FP_ParentElement)) ++depth;
    return depth;
}

IntT om_ElementCountDescendants(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag, IntT includeSelf,
                                IntT untagged) {
    if (!docId || !elemId) return -1;
    om_ElementWalkStart();
    IntT n = includeSelf ? 1 : 0;
    for (F_ObjHandleT e = F_ApiGetId(docId, elemId, FP_FirstChildElement); e && e != elemId;
         e = om_ElementNextInDocOrder(docId, e)) {
        // Steps that move up come back to elements already counted, so they are skipped.
        if (ElementWalkState.lastMove == WalkUp) continue;
        std::string name = HostElementDefName(docId, e);
        // untagged 1 counts only untagged nodes and ignores the tag. Otherwise tagged elements are
        // counted, filtered by the tag when it is not empty.
        if (untagged == 1 ? name.empty() : (!name.empty() && (tag.empty() || name == tag))) ++n;
    }
    return n;
}

IntT om_ElementCountSiblings(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag, IntT all) {
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    // A root, with no parent, counts as one sibling, itself.
    return parent ? om_ElementCountChildren(docId, parent, tag, all) : 1;
}

F_ObjHandleT om_ElementNthChild(F_ObjHandleT docId, F_ObjHandleT elemId, IntT n, IntT parentFlag) {
    if (!HostHaveDocAndObject(docId, elemId)) return 0;
    if (n <= 0) return 0;
    // A non-zero parentFlag counts among the element's siblings, itself included, rather than its
    // children.
    F_ObjHandleT of = parentFlag ? F_ApiGetId(docId, elemId, FP_ParentElement) : elemId;
    IntT i = 0;
    for (F_ObjHandleT c = F_ApiGetId(docId, of, FP_FirstChildElement); c; c = F_ApiGetId(docId, c, FP_NextSiblingElement))
        if (++i == n) return c;
    return 0;
}

F_ObjHandleT om_ElementAncestorTagged(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag,
                                      IntT includeSelf) {
    if (!docId || !elemId) return 0;
    // includeSelf 0 starts at the parent, so the element itself is never returned.
    F_ObjHandleT e = includeSelf ? elemId : F_ApiGetId(docId, elemId, FP_ParentElement);
    for (; e; e = F_ApiGetId(docId, e, FP_ParentElement))
        if (HostElementDefName(docId, e) == tag) return e;
    return 0;
}

IntT om_ElementCountsAsEmpty(F_ObjHandleT docId, F_ObjHandleT elemId) {
    // A title counts as empty. Other non-container kinds never do.
    if (!F_ApiGetObjectType(0, docId) || !F_ApiGetObjectType(docId, elemId)) return 0;
    IntT kind = F_ApiGetInt(docId, elemId, FP_ElementType);
    if (kind == FV_FO_TBL_TITLE) return 1;
    if (kind != FV_FO_CONTAINER) return 0;
    F_TextRangeT r = F_ApiGetTextRange(docId, elemId, FP_TextRange);
    // A container counts as empty when its text starts and ends in the same paragraph and none of
    // its listed ids is flagged.
    return (r.beg.objId == r.end.objId && !om_ElementAnyFlagged(docId, elemId)) ? 1 : 0;
}

IntT om_ElementAnyFlagged(F_ObjHandleT docId, F_ObjHandleT elemId) {
    F_IntsT ids = F_ApiGetInts(docId, elemId, FP_ElementIdList);
    IntT any = 0;
    for (UIntT i = 0; ids.val && i < ids.len && !any; ++i)
        if (F_ApiGetInt(docId, static_cast<F_ObjHandleT>(ids.val[i]), FP_ListedFlag)) any = 1;
    // The host list is freed whether or not anything was found.
    F_ApiFreeIntList(&ids);
    return any;
}

IntT om_DocCatalogHasDefinition(F_ObjHandleT docId, const std::string &defName, F_ObjHandleT defId, IntT flags) {
    if (!docId) return 0;
    // A non-empty name overrides defId.
    if (!defName.empty()) defId = F_ApiGetNamedObject(docId, FO_ElementDef, defName.c_str());
    if (!defId) return 0;
    F_ElementCatalogEntriesT cat = F_ApiGetElementCatalog(docId);
    IntT found = 0;
    for (UIntT i = 0; cat.val && i < cat.len && !found; ++i)
        if (cat.val[i].objId == defId && (flags == 0 || flags == cat.val[i].flags)) found = 1;
    // The catalogue is freed whether or not a match was found.
    F_ApiDeallocateElementCatalog(&cat);
    return found;
}

std::vector<std::string> om_DocConditionTagNames(F_ObjHandleT docId) {
    std::vector<std::string> names;
    if (!docId) return names;
    for (F_ObjHandleT c = F_ApiGetId(0, docId, FP_FirstCondFmtInDoc); c; c = F_ApiGetId(docId, c, FP_NextCondFmtInDoc))
        names.push_back(HostGetString(docId, c, FP_Name));
    return names;
}

IntT om_DocSelectionKind(F_ObjHandleT docId) {
    F_ElementRangeT s = ElementSelection(docId);
    // Kinds: 1 no selection, 2 insertion point, 3 range inside one place, 5 one whole element, 4
    // range with an untagged end, 6 anything else.
    if (!s.beg.parentId && !s.beg.childId && !s.end.parentId && !s.end.childId) return 1;
    if (s.beg.parentId == s.end.parentId && s.beg.childId == s.end.childId && s.beg.offset == s.end.offset) return 2;
    if (s.beg.parentId == s.end.parentId && s.beg.childId == s.end.childId) return 3;
    // Reached only when the ends differ in place. It gives 5 when they bracket exactly one
    // element, from the element to its next sibling, both at offset 0.
    if (s.beg.parentId == s.end.parentId && s.beg.childId &&
        s.end.childId == F_ApiGetId(docId, s.beg.childId, FP_NextSiblingElement) && s.beg.offset == 0 && s.end.offset == 0)
        return 5;
    if ((s.beg.childId && !HostIsTagged(docId, s.beg.childId)) || (s.end.childId && !HostIsTagged(docId, s.end.childId)))
        return 4;
    return 6;
}

F_ObjHandleT om_ElementSelectedWhole(F_ObjHandleT docId, IntT kind, IntT untaggedFlag) {
    if (!docId) return 0;
    F_ElementRangeT s = ElementSelection(docId);
    F_ObjHandleT e = s.beg.childId;
    // Only a selection of exactly one element, from {P, E, 0} to {P, next sibling, 0}, passes
    // these checks.
    if (!e || s.beg.offset != 0 || s.end.offset != 0) return 0;
    F_ObjHandleT parent = F_ApiGetId(docId, e, FP_ParentElement);
    if (s.beg.parentId != parent || s.end.parentId != parent) return 0;
    if (s.end.childId != F_ApiGetId(docId, e, FP_NextSiblingElement)) return 0;
    if (!HostIsTagged(docId, e) && untaggedFlag != 1) return 0;
    // A kind of -1 or any negative value accepts every element type.
    if (kind >= 0 && F_ApiGetInt(docId, e, FP_ElementType) != kind) return 0;
    return e;
}

IntT om_ElementSelectionRelation(F_ObjHandleT docId, F_ObjHandleT elemId) {
    if (!docId || !elemId) return 0;
    F_ElementRangeT s = ElementSelection(docId);
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    F_ObjHandleT next = F_ApiGetId(docId, elemId, FP_NextSiblingElement);
    F_ObjHandleT first = F_ApiGetId(docId, elemId, FP_FirstChildElement);
    bool inParent = s.beg.parentId == parent && s.end.parentId == parent;
    // Relations: 5 the whole element, 6 its content, 3 before its first child, 1 before the
    // element, 2 after it, 0 none of these.
    if (inParent && s.beg.childId == elemId && s.end.childId == next && s.beg.offset == 0 && s.end.offset == 0)
        return 5;
    // The content is matched when both ends have the element as parent, the end child is 0, and
    // the start is at its first child (or, for a last child, child 0).
    if (s.beg.parentId == elemId && s.end.parentId == elemId && s.end.childId == 0 &&
        (s.beg.childId == first || (s.beg.childId == 0 && !next)))
        return 6;
    if (inParent && s.beg.childId == first && s.end.childId == first && s.beg.offset == 0 && s.end.offset == 0)
        return 3;
    if (inParent && s.beg.childId == elemId && s.end.childId == elemId && s.beg.offset == 0 && s.end.offset == 0)
        return 1;
    if (inParent && s.beg.childId == next && s.end.childId == next && s.beg.offset == 0 && s.end.offset == 0) return 2;
    return 0;
}

std::vector<UIntT> om_ElementsSelected(F_ObjHandleT docId, IntT insertionPointFlag, IntT graphicFlag) {
    std::vector<UIntT> out;
    if (!docId) return out;
    F_ElementRangeT s = ElementSelection(docId);
    bool none = !s.beg.parentId && !s.beg.childId && !s.end.parentId && !s.end.childId;
    // Only an empty element selection is checked for a selected table, whose cells are then
    // returned.
    F_ObjHandleT table = none ? F_ApiGetId(0, docId, FP_SelectedTbl) : 0;
    if (table) {
        F_ObjHandleT top = F_ApiGetId(docId, table, FP_TopRowSelection);
        F_ObjHandleT bottom = F_ApiGetId(docId, table, FP_BottomRowSelection);
        IntT left = F_ApiGetInt(docId, table, FP_LeftColNum);
        IntT right = F_ApiGetInt(docId, table, FP_RightColNum);
        for (F_ObjHandleT row = top; row; row = F_ApiGetId(docId, row, FP_NextRowInTbl)) {
            for (F_ObjHandleT cell = F_ApiGetId(docId, row, FP_FirstCellInRow); cell; cell = F_ApiGetId(docId, cell, FP_NextCellInRow)) {
                IntT col = F_ApiGetInt(docId, cell, FP_CellColNum);
                // Cells outside the selected column span are skipped. The rows are walked from top
                // to bottom inclusive.
                if (col < left || col > right) continue;
                if (F_ObjHandleT e = F_ApiGetId(docId, cell, FP_Element)) out.push_back(e);
            }
            if (row == bottom) break;
        }
        return out;
    }
    // No parent at either end leaves the single-element lookup, which may still find a selected
    // graphic's element.
    if (!s.beg.parentId && !s.end.parentId) {
        if (F_ObjHandleT e = om_ElementSelected(docId, insertionPointFlag, graphicFlag)) out.push_back(e);
        return out;
    }
    if (s.beg.parentId == s.end.parentId && s.beg.childId == s.end.childId) {
        // A selection inside one place returns the element that contains it.
        out.push_back(s.beg.parentId);
        return out;
    }
    // Otherwise the siblings from the start child up to, but not including, the end child are
    // returned.
    for (F_ObjHandleT c = s.beg.childId; c && c != s.end.childId; c = F_ApiGetId(docId, c, FP_NextSiblingElement))
        out.push_back(c);
    return out;
}

void om_ElementsKeepConnected(F_ObjHandleT docId, F_ObjHandleT flowId, F_ObjHandleT startId, std::vector<UIntT> &list) {
    // Only elements connected to the start through listed ancestors are kept.
    KeepListed(docId, flowId, startId, list, true);
}

void om_ElementsKeepInSubtree(F_ObjHandleT docId, F_ObjHandleT flowId, F_ObjHandleT startId, std::vector<UIntT> &list) {
    // Every listed element in the start's subtree is kept, connected or not.
    KeepListed(docId, flowId, startId, list, false);
}

void om_ElementRangeCopy(F_ElementRangeT *to, const F_ElementRangeT *from) { *to = *from; }

IntT om_ElementRangeEqual(const F_ElementRangeT *a, const F_ElementRangeT *b) {
    // Equal only when all three fields of both ends match.
    return a->beg.parentId == b->beg.parentId && a->beg.childId == b->beg.childId && a->beg.offset == b->beg.offset &&
           a->end.parentId == b->end.parentId && a->end.childId == b->end.childId && a->end.offset == b->end.offset;
}

void om_ElementRangeClear(F_ElementRangeT *range) { *range = F_ElementRangeT{}; }
