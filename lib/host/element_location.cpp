// Element locations and the element selection (see element_location.h).
#include "lib/host/element_location.h"

#include "lib/host/host_values.h"

namespace {

// Builds a location in the host's {parent, child, offset} order.
F_ElementLocT Loc(F_ObjHandleT parent, F_ObjHandleT child, IntT offset) { return F_ElementLocT{parent, child, offset}; }

}  // namespace

IntT om_ElementLocation(F_ObjHandleT docId, F_ObjHandleT elemId, IntT mode, F_ElementRangeT *range) {
    if (!docId || !elemId || !range) return 0;
    // Anything that is not an element, such as a deleted element, returns 0 with the range
    // untouched.
    if (F_ApiGetObjectType(docId, elemId) != FO_Element) return 0;  // deleted, closed or foreign
    bool tagged = HostIsTagged(docId, elemId);
    if (!tagged && mode == LocContentStart) mode = LocBefore;
    if (!tagged && mode == LocContentEnd) mode = LocAfter;
    // A text node itself and its content are its text alone: the node between its neighbours,
    // never a place inside the inline element before it (which its text's start also names).
    if (!tagged && mode == LocContent) mode = LocElement;
    // The parent, first child and next sibling are queried once and shared by all six modes.
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    F_ObjHandleT first = F_ApiGetId(docId, elemId, FP_FirstChildElement);
    F_ObjHandleT next = F_ApiGetId(docId, elemId, FP_NextSiblingElement);
    switch (mode) {
    case LocBefore:
        if (!parent) return 0;
        // The element is named as a child of its parent, so an insertion there lands just before
        // it.
        range->beg = range->end = Loc(parent, elemId, 0);
        return 1;
    case LocAfter:
        if (!parent) return 0;
        // next is 0 for a last child, which names the end of the parent.
        range->beg = range->end = Loc(parent, next, 0);
        return 1;
    case LocContentStart:
        range->beg = range->end = Loc(elemId, first, 0);
        return 1;
    case LocContentEnd:
        // An element with children has its content end at child 0 with offset 0, after the last
        // child. An element without children has it at FV_OBJ_END_OFFSET, after its last
        // character.
        range->beg = range->end = Loc(elemId, 0, first ? 0 : FV_OBJ_END_OFFSET);
        return 1;
    case LocElement:
        range->beg = Loc(parent, elemId, 0);
        // The element itself runs from its own position to its next sibling's, which is the
        // parent's end for a last child.
        range->end = Loc(parent, next, 0);
        return 1;
    case LocContent:
        range->beg = Loc(elemId, first, 0);
        range->end = Loc(elemId, 0, first ? 0 : FV_OBJ_END_OFFSET);
        return 1;
    default:
        return 0;
    }
}

IntT om_ElementSelect(F_ObjHandleT docId, F_ObjHandleT elemId, IntT mode) {
    F_ElementRangeT range{};
    if (!om_ElementLocation(docId, elemId, mode, &range)) return 0;
    // The host selection is replaced only after the location has succeeded.
    F_ApiSetElementRange(0, docId, FP_ElementSelection, &range);
    return 1;
}

void om_ElementLocationWhole(F_ObjHandleT docId, F_ObjHandleT elemId, F_ElementRangeT *range) {
    if (!docId || !range) return;
    // A root element has no parent, so its range is {0, elem, 0}..{0, 0, 0}, built without a next
    // sibling.
    F_ObjHandleT parent = F_ApiGetId(docId, elemId, FP_ParentElement);
    if (parent) {
        range->beg = Loc(parent, elemId, 0);
        range->end = Loc(parent, F_ApiGetId(docId, elemId, FP_NextSiblingElement), 0);
    } else {
        range->beg = Loc(0, elemId, 0);
        range->end = Loc(0, 0, 0);
    }
}

void om_ElementSelectWhole(F_ObjHandleT docId, F_ObjHandleT elemId) {
    if (!docId || !elemId) return;
    F_ElementRangeT range{};
    om_ElementLocationWhole(docId, elemId, &range);
    F_ApiSetElementRange(0, docId, FP_ElementSelection, &range);
}
