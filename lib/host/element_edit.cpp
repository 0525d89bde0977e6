// Element edits (see element_edit.h).
#include "lib/host/element_edit.h"

#include "lib/host/debug_log.h"
#include "lib/host/element_query.h"
#include "lib/host/element_text.h"
#include "lib/host/element_walk.h"
#include "lib/host/host_values.h"
#include "lib/globals.h"

namespace {

// Sets one integer-or-id text property over a range.
void SetTextProp(F_ObjHandleT docId, const F_TextRangeT &range, IntT prop, IntT type, IntT value) {
    // The value starts zero-initialised, so only the identifier, the type and the integer field
    // carry data. An object id also travels in ival, as om_ElementSetColor casts its colour id to
    // IntT.
    F_PropValT pv{};
    pv.propIdent = prop;
    pv.propVal.valType = type;
    pv.propVal.ival = value;
    F_ApiSetTextPropVal(docId, &range, &pv);
}

// Makes the page current when it is of another kind than the current page.
void ShowPageKind(F_ObjHandleT docId, F_ObjHandleT page) {
    // FramePage gives 0 when it finds no frame or page; the current page is then left alone.
    if (!page) return;
    F_ObjHandleT current = F_ApiGetId(0, docId, FP_CurrentPage);
    // Only the kinds are compared. A page of the same kind as the current one is not made current,
    // so reaching it is left to the scroll that om_DocGoToObject does afterwards.
    if (F_OBJ_KIND(current) != F_OBJ_KIND(page)) F_ApiSetId(0, docId, FP_CurrentPage, page);
}

// Replaces a text node's text by the text: the new text goes in at the node's start, then the old
// text after it is deleted, so that the node is never emptied (and gone) before the new text is
// in. 1, or 0 with the node's text as it was when the host does not take the new text or does not
// delete the old one.
IntT ReplaceNodeText(F_ObjHandleT docId, F_ObjHandleT nodeId, const std::string &text) {
    // A node without a parent cannot be named by the element locations used below, so nothing is
    // touched and 0 is returned.
    F_ObjHandleT parent = F_ApiGetId(docId, nodeId, FP_ParentElement);
    // A text node lies in one paragraph: its characters are counted there.
    F_TextRangeT was = F_ApiGetTextRange(docId, nodeId, FP_TextRange);
    // The offset difference below is a length only when both ends lie in the same paragraph, so
    // any other range is refused before any edit.
    if (!parent || !was.beg.objId || was.beg.objId != was.end.objId) return 0;
    const IntT oldLength = was.end.offset - was.beg.offset;
    // Counted in UTF-8 characters rather than bytes, so it can serve as an offset inside the node.
    // For "né", text.size() is 3 but newLength is 2.
    const IntT newLength = static_cast<IntT>(Utf8CharCount(text));
    // Parts of the node's own text are selected inside the node: its ends are also the ends of
    // the inline elements beside it, which a text range would take along.
    auto select = [&](IntT from, IntT to) {
        // Both ends have the node as child and differ only in the offset, so the selection covers
        // characters of this node alone.
        F_ElementRangeT part{{parent, nodeId, from}, {parent, nodeId, to}};
        F_ApiSetElementRange(0, docId, FP_ElementSelection, &part);
    };
    // Reset so that the checks below see only failures from this sequence of host calls.
    FA_errno = 0;
    if (newLength > 0) {
        // The insertion point at the node's start tells the host that the text goes into the node.
        select(0, 0);
        F_ElementLocT start{parent, nodeId, 0};
        // F_ApiAddText takes a text location, so the element location at the node's start is
        // converted first.
        F_TextLocT at = F_ApiElementLocToTextLoc(docId, &start);
        // The add is skipped if the conversion already failed. Either failure returns before any
        // deletion, so the old text is left untouched.
        if (!FA_errno) F_ApiAddText(docId, &at, text.c_str());
        if (FA_errno) return 0;
    }
    if (oldLength > 0) {
        // After the insert, the old text follows the new text. With old "abc" (3) and new "xy"
        // (2), offsets 2..5 are selected and cleared, leaving "xy".
        select(newLength, newLength + oldLength);
        F_ApiClear(docId, 0);
    }
    // FA_errno is still 0 only if the insert, when there was one, and the clear both went through.
    if (!FA_errno) return 1;
    // The old text stays: the new text goes again, so that the node is as it was.
    FA_errno = 0;
    if (newLength > 0) {
        // Exactly the inserted characters are selected, 0..2 for "xy". When newLength is 0 nothing
        // was inserted, and only 0 is returned.
        select(0, newLength);
        F_ApiClear(docId, 0);
    }
    return 0;
}

}  // namespace

F_ObjHandleT om_ElementInsertNew(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &defName, IntT mode) {
    F_ElementRangeT range{};
    // The edit happens at range.beg. For LocElement that is just before the element, and for
    // LocContent the start of its content.
    if (!om_ElementLocation(docId, elemId, mode, &range)) return 0;
    // The definition is looked up by name in this document. An unknown name returns 0 with the
    // document unchanged.
    F_ObjHandleT def = F_ApiGetNamedObject(docId, FO_ElementDef, defName.c_str());
    if (!def) return 0;
    return F_ApiNewElement(docId, def, &range.beg);
}

IntT om_ElementInsertText(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &text, IntT mode) {
    // Content replacement on an untagged element (a text node) takes the ReplaceNodeText path
    // instead of the select, clear and add below.
    if (mode == LocContent && docId && elemId && F_ApiGetObjectType(docId, elemId) == FO_Element &&
        !HostIsTagged(docId, elemId))
        return ReplaceNodeText(docId, elemId, text);
    if (!om_ElementSelect(docId, elemId, mode)) return 0;
    if (mode == LocContent) {
        // Clearing changes the selection, so the content is selected again. The new, now empty
        // content range gives the point where the text goes.
        F_ApiClear(docId, 0);
        if (!om_ElementSelect(docId, elemId, mode)) return 0;
    }
    // The text goes at the end of the selection's text form. For the point modes, beg and end
    // coincide; for LocElement, it is after the element.
    F_TextRangeT sel = F_ApiGetTextRange(0, docId, FP_TextSelection);
    F_ApiAddText(docId, &sel.end, text.c_str());
    return 1;
}

IntT om_ElementClearContent(F_ObjHandleT docId, F_ObjHandleT elemId) {
    // The status is whatever HostHaveDocAndObject left in StatusCode.
    if (!HostHaveDocAndObject(docId, elemId)) return StatusCode;
    // A failed selection is not reported: 0 is returned whether or not anything was cleared.
    if (om_ElementSelect(docId, elemId, LocContent)) F_ApiClear(docId, 2);
    return 0;
}

IntT om_ElementMove(F_ObjHandleT docId, F_ObjHandleT elemId, IntT direction) {
    FA_errno = 0;
    if (!docId) return StatusNoDocument;
    if (!elemId) return StatusNoObject;
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    // Only direction 1 means up; every other value moves the element down.
    bool up = direction == 1;
    F_ObjHandleT sibling = F_ApiGetId(docId, elemId, up ? FP_PrevSiblingElement : FP_NextSiblingElement);
    IntT kind = F_ApiGetInt(docId, elemId, FP_ElementType);
    // Table titles, table sections and cells are refused before the document is touched. Rows are
    // not in this list and go on to the swap.
    bool tablePart = kind == FV_FO_TBL_TITLE || kind == FV_FO_TBL_HEADING || kind == FV_FO_TBL_BODY ||
                     kind == FV_FO_TBL_FOOTING || kind == FV_FO_TBL_CELL;
    // The root (no parent) and an element with no sibling on the chosen side also give
    // StatusNotPossible.
    if (!parent || !sibling || tablePart) return StatusNotPossible;
    return om_ElementSwapWithSibling(docId, elemId, up) ? 0 : StatusNotPossible;
}

bool om_ElementSwapWithSibling(F_ObjHandleT docId, F_ObjHandleT elemId, bool up) {
    // Holds the property that names the sibling on the chosen side. It is reused below to find
    // that sibling again after the paste.
    const IntT sibling = up ? FP_PrevSiblingElement : FP_NextSiblingElement;
    FA_errno = 0;
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    F_ObjHandleT other = F_ApiGetId(docId, elemId, sibling);
    // FA_errno is checked as well, so a failing query stops the swap even if it returned an id.
    if (!parent || !other || FA_errno) return false;
    // The sibling is copied and its copy pasted first: a refusal of either leaves the document as
    // it was. Cutting it first would join a text node moved past an element to the text on the
    // element's other side, and the element's other side would be lost with it.
    om_ElementSelectWhole(docId, other);
    F_ApiCopy(docId, 0);
    if (FA_errno) return false;
    // Up, with children A B C and element B: other is A, and the paste goes before C, giving B A'
    // C once A is cleared. Down: other is C, the paste goes before B, giving A C' B. For a last
    // child, before is 0, which names the parent's end.
    F_ObjHandleT before = up ? F_ApiGetId(docId, elemId, FP_NextSiblingElement) : elemId;
    // beg equals end, so the selection is an insertion point and the paste adds rather than
    // replaces.
    F_ElementRangeT ip{F_ElementLocT{parent, before, 0}, F_ElementLocT{parent, before, 0}};
    F_ApiSetElementRange(0, docId, FP_ElementSelection, &ip);
    F_ApiPaste(docId, 0);
    if (FA_errno) return false;
    // The sibling itself, found again beside the element (pasted text may have joined a
    // neighbour, never the element's own neighbour on that side), goes: text on both sides of it
    // becomes one.
    other = F_ApiGetId(docId, elemId, sibling);
    // If the sibling can no longer be found, the pasted copy stays and false is returned.
    if (!other) return false;
    om_ElementSelectWhole(docId, other);
    F_ApiClear(docId, 0);
    // True only if the final clear also succeeded.
    return FA_errno == 0;
}

void om_DocGoToObject(F_ObjHandleT docId, F_ObjHandleT objId) {
    if (!docId || !objId) return;
    // The document is put on screen, made active and brought to the front before the page switch,
    // scroll and selection below.
    F_ApiSetInt(0, docId, FP_IsOnScreen, 1);
    F_ApiSetId(0, 0, FP_ActiveDoc, docId);
    F_ApiSetInt(0, docId, FP_IsInFront, 1);
    IntT kind = F_OBJ_KIND(objId);
    if (kind == FO_Flow) {
        // A flow is shown only by switching to the page of its first text frame. It is neither
        // scrolled to nor selected.
        ShowPageKind(docId, FramePage(docId, F_ApiGetId(docId, objId, FP_FirstTextFrameInFlow)));
        return;
    }
    F_ObjHandleT target = 0;
    F_TextRangeT sel{};
    bool isElement = kind == FO_Element;
    if (kind == FO_Pgf) {
        target = objId;
    } else if (isElement) {
        // Selecting the element gives its text range. Unless the element is part of a table, the
        // paragraph where that range starts becomes the target.
        om_ElementSelect(docId, objId, LocElement);
        sel = F_ApiGetTextRange(0, docId, FP_TextSelection);
        F_ObjHandleT e = objId;
        IntT ek = F_ApiGetInt(docId, e, FP_ElementType);
        // A heading, body or footing steps down to its first row, and a row steps down to its
        // first cell. Both steps can apply, so a body ends at the first cell of its first row.
        if (ek == FV_FO_TBL_HEADING || ek == FV_FO_TBL_BODY || ek == FV_FO_TBL_FOOTING) {
            e = F_ApiGetId(docId, e, FP_FirstChildElement);
            ek = F_ApiGetInt(docId, e, FP_ElementType);
        }
        if (ek == FV_FO_TBL_ROW) {
            e = F_ApiGetId(docId, e, FP_FirstChildElement);
            ek = F_ApiGetInt(docId, e, FP_ElementType);
        }
        // For a cell, the target is the first paragraph of the cell's host object.
        if (ek == FV_FO_TBL_CELL)
            target = F_ApiGetId(docId, F_ApiGetId(docId, e, FP_Object), FP_FirstPgf);
        else
            target = sel.beg.objId;
    } else {
        // Other object kinds get only the activation above.
        return;
    }
    // A target of 0 skips the page switch and scrolls to the element's selection instead.
    if (target) ShowPageKind(docId, FramePage(docId, F_ApiGetId(docId, target, FP_InTextFrame)));
    // With a target, the scroll goes to its first character; otherwise it goes to the selection's
    // text range.
    F_TextRangeT scroll = target ? F_TextRangeT{{target, 0}, {target, 0}} : sel;
    F_ApiScrollToText(docId, &scroll);
    if (isElement) {
        // An element ends with itself selected. A paragraph ends with its whole text selected,
        // from offset 0 to FV_OBJ_END_OFFSET.
        om_ElementSelect(docId, objId, LocElement);
    } else {
        F_TextRangeT whole{{target, 0}, {target, FV_OBJ_END_OFFSET}};
        F_ApiSetTextRange(0, docId, FP_TextSelection, &whole);
    }
}

IntT om_DeleteElement(F_ObjHandleT docId, F_ObjHandleT elemId) {
    // Both globals are reset, so the result and status describe this call only.
    FA_errno = 0;
    StatusCode = 0;
    if (!docId || !elemId) {
        // A missing element id is also reported as StatusNoDocument.
        StatusCode = StatusNoDocument;
        return 0;
    }
    IntT kind = F_ApiGetInt(docId, elemId, FP_ElementType);
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    // A text node is removed by clearing its element selection. The text-node and body branches
    // log only in kLogWrite mode; the others log every time.
    if (!HostIsTagged(docId, elemId)) {
        if (om_LogMode() == kLogWrite) om_LogRecordEvent(docId, elemId, "Preparing to delete text node (om_DeleteElement)");
        if (om_ElementSelect(docId, elemId, LocElement)) F_ApiClear(docId, 0);
    } else if (kind == FV_FO_TBL_TITLE) {
        om_LogRecordEvent(docId, elemId, "Preparing to delete table title (om_DeleteElement)");
        // A title is not deleted as an element. Instead, the title position of the table object
        // belonging to its parent is set to 0.
        F_ApiSetInt(docId, F_ApiGetId(docId, parent, FP_Object), FP_TblTitlePosition, 0);
    } else if (kind == FV_FO_TBL_HEADING || kind == FV_FO_TBL_FOOTING) {
        om_LogRecordEvent(docId, elemId, "Preparing to delete table heading (om_DeleteElement)");
        // Only tagged children are counted as rows, so untagged children do not add to the number
        // of rows deleted.
        IntT rows = 0;
        for (F_ObjHandleT c = F_ApiGetId(docId, elemId, FP_FirstChildElement); c;
             c = F_ApiGetId(docId, c, FP_NextSiblingElement))
            if (HostIsTagged(docId, c)) ++rows;
        // The first child's host object is taken as the first row. The table is found from that
        // row, and the counted rows are deleted from there.
        F_ObjHandleT firstRow = F_ApiGetId(docId, F_ApiGetId(docId, elemId, FP_FirstChildElement), FP_Object);
        F_ObjHandleT table = F_ApiGetId(docId, firstRow, FP_RowTbl);
        F_ApiDeleteRows(docId, table, firstRow, rows);
    } else if (kind == FV_FO_TBL_BODY) {
        if (om_LogMode() == kLogWrite) om_LogRecordEvent(docId, elemId, "Preparing to delete table body (om_DeleteElement)");
        // Deleting a body deletes its parent element, the whole table.
        F_ApiDelete(docId, parent);
    } else if (kind == FV_FO_TBL_ROW) {
        om_LogRecordEvent(docId, elemId, "Preparing to delete table row (om_DeleteElement)");
        IntT tagged = 0;
        for (F_ObjHandleT c = F_ApiGetId(docId, parent, FP_FirstChildElement); c;
             c = F_ApiGetId(docId, c, FP_NextSiblingElement))
            if (HostIsTagged(docId, c)) ++tagged;
        // A row is the last body row when its parent is a body with exactly one tagged child. The
        // table element, the body's parent, is then deleted; otherwise only the row's host row
        // goes.
        bool lastBodyRow = F_ApiGetInt(docId, parent, FP_ElementType) == FV_FO_TBL_BODY && tagged == 1;
        if (lastBodyRow) {
            F_ApiDelete(docId, F_ApiGetId(docId, parent, FP_ParentElement));
        } else {
            F_ObjHandleT row = F_ApiGetId(docId, elemId, FP_Object);
            F_ApiDeleteRows(docId, F_ApiGetId(docId, row, FP_RowTbl), row, 1);
        }
    } else if (kind == FV_FO_TBL_CELL) {
        // Cells are never deleted. Setting FE_BadParameter makes the result below 0.
        StatusCode = StatusCannotDelete;
        FA_errno = FE_BadParameter;
    } else {
        om_LogRecordEvent(docId, elemId, "Preparing to delete container element (om_DeleteElement)");
        F_ApiDelete(docId, elemId);
    }
    om_LogRecordEvent(docId, 0, "Done deleting element (om_DeleteElement)");
    // The result depends on FA_errno alone, so a host failure in any branch gives 0.
    return FA_errno == 0 ? 1 : 0;
}

IntT om_ElementRetag(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &defName) {
    if (!docId || !elemId) return 0;
    F_ObjHandleT def = F_ApiGetNamedObject(docId, FO_ElementDef, defName.c_str());
    if (!def) return 0;
    // The definition is set on the existing element, which keeps its id.
    F_ApiSetId(docId, elemId, FP_ElementDef, def);
    return 1;
}

void om_ElementReapplyDefinitions(F_ObjHandleT docId, F_ObjHandleT elemId, IntT subtree) {
    if (!docId || !elemId) return;
    F_ObjHandleT def = F_ApiGetId(docId, elemId, FP_ElementDef);
    // Setting the definition to its own value makes the host apply it again. An element without a
    // definition is skipped.
    if (def) F_ApiSetId(docId, elemId, FP_ElementDef, def);
    if (!subtree) return;
    ElementWalkPushed pushed;
    om_ElementWalkStart();
    // The walk stops at the element's next sibling or, for a last child, at its parent: the first
    // element outside the subtree.
    F_ObjHandleT stop = F_ApiGetId(docId, elemId, FP_NextSiblingElement);
    if (!stop) stop = F_ApiGetId(docId, elemId, FP_ParentElement);
    for (F_ObjHandleT e = om_ElementNextTagged(docId, elemId); e && e != stop; e = om_ElementNextTagged(docId, e)) {
        // A step that moved up reaches an element already visited on the way down, so skipping it
        // applies each definition once.
        if (ElementWalkState.lastMove == WalkUp) continue;
        F_ObjHandleT d = F_ApiGetId(docId, e, FP_ElementDef);
        if (d) F_ApiSetId(docId, e, FP_ElementDef, d);
    }
}

IntT om_ElementCopy(F_ObjHandleT docId, F_ObjHandleT elemId) {
    om_ElementSelect(docId, elemId, LocElement);
    // Returns F_ApiCopy's status even when the selection above failed.
    return F_ApiCopy(docId, 0);
}

void om_ElementSetColor(F_ObjHandleT docId, F_ObjHandleT elemId, F_ObjHandleT colorId, const std::string &colorName,
                        IntT flagA, IntT flagB) {
    if (!docId || !elemId) return;
    // The name is used only when no colour id is given. If neither finds a colour, nothing
    // changes.
    if (!colorId) colorId = F_ApiGetNamedObject(docId, FO_Color, colorName.c_str());
    if (!colorId) return;
    F_TextRangeT range{};
    // Flag A 1 with B 0 colours the content. Flag A 1 with B 1 colours the host object's
    // paragraphs from first to last. Any other A colours the element's text range, and B is then
    // ignored.
    if (flagA == 1 && flagB == 0) {
        range = ElementTextRange(docId, elemId, LocContent);
    } else if (flagA == 1 && flagB == 1) {
        F_ObjHandleT obj = F_ApiGetId(docId, elemId, FP_Object);
        range.beg = F_TextLocT{F_ApiGetId(docId, obj, FP_FirstPgf), 0};
        range.end = F_TextLocT{F_ApiGetId(docId, obj, FP_LastPgf), FV_OBJ_END_OFFSET};
    } else {
        range = F_ApiGetTextRange(docId, elemId, FP_TextRange);
    }
    // When FP_ElementColorShift is 1, the range start moves one character on, so the first
    // character keeps its colour.
    if (F_ApiGetInt(docId, elemId, FP_ElementColorShift) == 1) range.beg.offset += 1;
    SetTextProp(docId, range, FP_Color, FT_Id, static_cast<IntT>(colorId));
}

void om_ElementSetColorTree(F_ObjHandleT docId, F_ObjHandleT elemId, F_ObjHandleT colorId,
                            const std::string &colorName, IntT flagA) {
    if (!docId || !elemId) return;
    ElementWalkSaved saved;
    om_ElementWalkStart();
    F_ObjHandleT stop = F_ApiGetId(docId, elemId, FP_NextSiblingElement);
    if (!stop) stop = F_ApiGetId(docId, elemId, FP_ParentElement);
    for (F_ObjHandleT e = elemId; e && e != stop; e = om_ElementNextInDocOrder(docId, e)) {
        // Footnotes get B 1, so with flag A 1 their colour goes over their own paragraphs. Every
        // other element gets B 0.
        IntT flagB = F_ApiGetInt(docId, e, FP_ElementType) == FV_FO_FOOTNOTE ? 1 : 0;
        om_ElementSetColor(docId, e, colorId, colorName, flagA, flagB);
    }
}

void om_ElementTextFlagSet(F_ObjHandleT docId, F_ObjHandleT elemId) {
    if (!docId || !elemId) return;
    F_TextRangeT range = F_ApiGetTextRange(docId, elemId, FP_TextRange);
    SetTextProp(docId, range, FP_TextFlag, FT_Integer, 1);
}

void om_ElementTextFlagClear(F_ObjHandleT docId, F_ObjHandleT elemId) {
    if (!docId || !elemId) return;
    F_TextRangeT range = F_ApiGetTextRange(docId, elemId, FP_TextRange);
    // Only the value at the range start is read. When it is 1 the whole range is reset to 0;
    // otherwise nothing changes, even if later characters are flagged.
    F_PropValT pv = F_ApiGetTextPropVal(docId, &range.beg, FP_TextFlag);
    if (pv.propVal.ival == 1) SetTextProp(docId, range, FP_TextFlag, FT_Integer, 0);
}
