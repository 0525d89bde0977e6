// Preparation and check of a stylesheet: one pass over its Main flow expands the template
// markers, resets the hidden context attributes, compiles every select and test, and checks the
// compound structures (choose, table and its parts, sort, create-xref). The Check Stylesheet
// command runs the same pass and reports every failure.
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/state/general_preferences.h"
#include "lib/host/attributes.h"
#include "lib/host/element_ops.h"
#include "lib/host/element_query.h"
#include "lib/host/element_walk.h"
#include "lib/strings/heapstr.h"
#include "transform/xform.h"
#include "transform/xform_internal.h"
#include "xpath/xpath.h"

namespace {

// What a preparation pass reads of the stylesheet's elements, each read once in the pass: the
// type of every element it looks at (the pass asks for a parent's, a child's or an ancestor's
// type again and again) and the attribute list of every stylesheet element it checks. The pass
// writes only the hidden context attributes and the sequence number, which it never reads back.
class StylesheetReads {
  public:
    // One instance serves one pass; its entries are never dropped, so an element's type and
    // attributes stay as first read.
    explicit StylesheetReads(F_ObjHandleT doc) : doc_(doc) {}
    F_ObjHandleT Doc() const { return doc_; }
    // The element's type (om_XformElementType, which also sets StatusCode to 0).
    IntT Type(F_ObjHandleT elem) {
        // A null document or element bypasses the cache and calls om_XformElementType each time.
        if (!doc_ || !elem) return om_XformElementType(doc_, elem);
        auto found = types_.find(elem);
        if (found == types_.end()) found = types_.emplace(elem, om_XformElementType(doc_, elem)).first;
        // Set on cached answers too, so a caller sees the same StatusCode as from an uncached
        // call.
        StatusCode = 0;
        return found->second;
    }
    // The returned reference stays valid while more entries are added, since std::unordered_map
    // does not move its elements on insertion.
    const XformAttrs &Attrs(F_ObjHandleT elem) {
        auto found = attrs_.find(elem);
        if (found == attrs_.end()) found = attrs_.emplace(elem, XformAttrs(doc_, elem)).first;
        return found->second;
    }
    // The element's children with their types.
    std::vector<F_ObjHandleT> Children(F_ObjHandleT elem) { return XformChildren(doc_, elem); }
    // 1 when an ancestor of the element is a QVRN_table.
    bool InsideTable(F_ObjHandleT elem) {
        // Climbs every ancestor up to the root, reading types through the cache.
        for (F_ObjHandleT a = F_ApiGetId(doc_, elem, FP_ParentElement); a; a = F_ApiGetId(doc_, a, FP_ParentElement))
            if (Type(a) == XT_Table) return true;
        return false;
    }

  private:
    F_ObjHandleT doc_;
    std::unordered_map<F_ObjHandleT, IntT> types_;
    std::unordered_map<F_ObjHandleT, XformAttrs> attrs_;
};

// Every child must be a When, except that the last may be an Otherwise. A choose with no children
// passes, while When, Otherwise, When fails at the Otherwise.
void CheckChoose(StylesheetReads &r, F_ObjHandleT elem) {
    StatusCode = 0;
    std::vector<F_ObjHandleT> kids = r.Children(elem);
    for (size_t i = 0; i < kids.size(); ++i) {
        IntT t = r.Type(kids[i]);
        if (t == XT_When) continue;
        if (t == XT_Otherwise && i + 1 == kids.size()) continue;
        StatusCode = XformErr::BadChoose;
        return;
    }
    StatusCode = 0;
}

void CheckPlacement(StylesheetReads &r, F_ObjHandleT elem, IntT type) {
    StatusCode = 0;
    F_ObjHandleT parent = F_ApiGetId(r.Doc(), elem, FP_ParentElement);
    // An element without a parent gets XT_None, which fails every placement rule below.
    IntT p = parent ? r.Type(parent) : XT_None;
    StatusCode = 0;
    switch (type) {
    case XT_When:
        if (p != XT_Choose) StatusCode = XformErr::WhenOutsideChoose;
        break;
    case XT_Otherwise:
        if (p != XT_Choose) StatusCode = XformErr::OtherwiseOutsideChoose;
        break;
    case XT_TableTitle:
    case XT_TableHeading:
    case XT_TableBody:
    case XT_TableFooting:
        // The four codes follow the order of the four types: a misplaced XT_TableBody, two past
        // XT_TableTitle, gives MisplacedTableTitle + 2.
        if (p != XT_Table) StatusCode = XformErr::MisplacedTableTitle + (type - XT_TableTitle);
        break;
    case XT_TableRow:
        if (p != XT_TableHeading && p != XT_TableBody && p != XT_TableFooting) StatusCode = XformErr::MisplacedTableRow;
        break;
    case XT_TableCell:
        if (p != XT_TableRow) StatusCode = XformErr::MisplacedTableCell;
        break;
    case XT_Sort:
        // A sort belongs in a for-each or a table row; that it is the first child is checked in
        // the main pass.
        if (p != XT_ForEach && p != XT_TableRow) StatusCode = XformErr::MisplacedSort;
        break;
    default:
        break;
    }
}

// element_tag must name an element definition of defType, and only then is the placement checked.
// The error code is offset from BadTableTitleTag like the part's type from XT_TableTitle.
void CheckPartTag(StylesheetReads &r, F_ObjHandleT elem, IntT type, IntT defType) {
    StatusCode = 0;
    std::string tag = r.Attrs(elem).Get("element_tag");
    if (tag.empty() || !om_ElementDefIsOfType(r.Doc(), tag, defType)) {
        StatusCode = XformErr::BadTableTitleTag + (type - XT_TableTitle);
        return;
    }
    StatusCode = 0;
    CheckPlacement(r, elem, type);
}

// The cell count is checked before the kinds of the row's children.
void CheckTableCells(StylesheetReads &r, F_ObjHandleT row, IntT columns) {
    // Sorts are allowed among the cells. With 3 columns, 2 cells and a sort give WrongCellCount,
    // and 3 cells and an if give BadRowChild.
    StatusCode = 0;
    IntT cells = 0;
    bool stray = false;
    for (F_ObjHandleT c : r.Children(row)) {
        IntT t = r.Type(c);
        if (t == XT_TableCell) ++cells;
        else if (t != XT_Sort) stray = true;
    }
    StatusCode = cells != columns ? XformErr::WrongCellCount : stray ? XformErr::BadRowChild : 0;
}

// Stops at the first child that is not a row, or at the first failing row; a part with no children
// passes here, since the table check tests emptiness itself.
void CheckTableRows(StylesheetReads &r, F_ObjHandleT part, IntT columns) {
    StatusCode = 0;
    for (F_ObjHandleT row : r.Children(part)) {
        if (r.Type(row) != XT_TableRow) return void(StatusCode = XformErr::BadTablePartChild);
        CheckTableCells(r, row, columns);
        if (StatusCode) return;
    }
}

void CheckTable(StylesheetReads &r, F_ObjHandleT table) {
    StatusCode = 0;
    // Tables do not nest, so a QVRN_table inside another is refused before anything else is read.
    if (r.InsideTable(table)) return void(StatusCode = XformErr::NestedStylesheetTable);
    StatusCode = 0;
    F_ObjHandleT doc = r.Doc();
    const XformAttrs &attrs = r.Attrs(table);
    std::string tag = attrs.Get("element_tag");
    if (tag.empty() || !om_ElementDefIsOfType(doc, tag, FV_FO_TBL)) return void(StatusCode = XformErr::BadTableTag);
    std::vector<F_ObjHandleT> kids = r.Children(table);
    // One to four children, and a lone child must be a body.
    if (kids.empty() || kids.size() > 4 || (kids.size() == 1 && r.Type(kids[0]) != XT_TableBody))
        return void(StatusCode = XformErr::BadTableChildren);
    IntT columns = attrs.Int("num_columns");
    // num_columns must lie between 1 and 12, and om_XformColumnWidths must give at least that many
    // widths for the loop below.
    if (columns < 1 || columns > 12) return void(StatusCode = XformErr::BadColumnCount);
    std::vector<std::string> widths = om_XformColumnWidths(doc, table);
    bool badWidth = false;
    for (IntT i = 0; i < columns; ++i) {
        IntT milli = XformWidthMilli(widths[size_t(i)]);
        // Each width, after XformWidthMilli, must lie between 250 and 20000; all are read before
        // one failure is reported.
        if (milli < 250 || milli > 20000) badWidth = true;
    }
    if (badWidth) return void(StatusCode = XformErr::BadColumnWidth);
    bool body = false;
    // The part order allowed is title, heading, body, footing, with only the body required. Title,
    // body, footing passes, while heading, footing fails at the heading.
    for (size_t i = 0; i < kids.size(); ++i) {
        IntT t = r.Type(kids[i]);
        // The last child's follower is -1.
        IntT next = i + 1 < kids.size() ? r.Type(kids[i + 1]) : -1;
        StatusCode = 0;
        switch (t) {
        case XT_TableTitle:
            if (next != XT_TableHeading && next != XT_TableBody) return void(StatusCode = XformErr::BadTableChildren);
            break;
        case XT_TableHeading:
            if (next != XT_TableBody) return void(StatusCode = XformErr::BadTableChildren);
            if (r.Children(kids[i]).empty()) return void(StatusCode = XformErr::EmptyTableHeading);
            CheckTableRows(r, kids[i], columns);
            if (StatusCode) return;
            break;
        case XT_TableBody:
            body = true;
            if (next != -1 && next != XT_TableFooting) return void(StatusCode = XformErr::BadTableChildren);
            if (r.Children(kids[i]).empty()) return void(StatusCode = XformErr::EmptyTableBody);
            CheckTableRows(r, kids[i], columns);
            if (StatusCode) return;
            break;
        case XT_TableFooting:
            if (next != -1) return void(StatusCode = XformErr::BadTableChildren);
            if (r.Children(kids[i]).empty()) return void(StatusCode = XformErr::EmptyTableFooting);
            CheckTableRows(r, kids[i], columns);
            if (StatusCode) return;
            break;
        default:
            return void(StatusCode = XformErr::BadTableChild);
        }
    }
    StatusCode = body ? 0 : XformErr::BadTableChild;
}

void CheckCreateXRef(StylesheetReads &r, F_ObjHandleT elem) {
    StatusCode = 0;
    F_ObjHandleT doc = r.Doc();
    const XformAttrs &attrs = r.Attrs(elem);
    std::string tag = attrs.Get("element_tag");
    // element_tag must name a cross-reference element definition.
    if (tag.empty() || !om_ElementDefIsOfType(doc, tag, FV_FO_XREF)) return void(StatusCode = XformErr::BadXRefTag);
    std::string format = attrs.Get("format");
    FA_errno = 0;
    // format must name a cross-reference format that exists in the document.
    if (format.empty() || !F_ApiGetNamedObject(doc, FO_XRefFmt, format.c_str())) return void(StatusCode = XformErr::BadXRefFormat);
    // An empty wrap_element is allowed; otherwise it must be a container or a footnote.
    std::string wrap = attrs.Get("wrap_element");
    if (!wrap.empty() && !om_ElementDefIsOfType(doc, wrap, FV_FO_CONTAINER) &&
        !om_ElementDefIsOfType(doc, wrap, FV_FO_FOOTNOTE))
        return void(StatusCode = XformErr::BadXRefWrapper);
    StatusCode = 0;
}

}  // namespace

// Each wrapper builds a fresh StylesheetReads, so nothing is cached across calls.
void om_XformCheckChoose(F_ObjHandleT doc, F_ObjHandleT elem) {
    StylesheetReads r(doc);
    CheckChoose(r, elem);
}
void om_XformCheckPlacement(F_ObjHandleT doc, F_ObjHandleT elem, IntT type) {
    StylesheetReads r(doc);
    CheckPlacement(r, elem, type);
}
void om_XformCheckPartTag(F_ObjHandleT doc, F_ObjHandleT elem, IntT type, IntT defType) {
    StylesheetReads r(doc);
    CheckPartTag(r, elem, type, defType);
}
void om_XformCheckTableCells(F_ObjHandleT doc, F_ObjHandleT row, IntT columns) {
    StylesheetReads r(doc);
    CheckTableCells(r, row, columns);
}
void om_XformCheckTableRows(F_ObjHandleT doc, F_ObjHandleT part, IntT columns) {
    StylesheetReads r(doc);
    CheckTableRows(r, part, columns);
}
void om_XformCheckTable(F_ObjHandleT doc, F_ObjHandleT table) {
    StylesheetReads r(doc);
    CheckTable(r, table);
}
void om_XformCheckCreateXRef(F_ObjHandleT doc, F_ObjHandleT elem) {
    StylesheetReads r(doc);
    CheckCreateXRef(r, elem);
}

// Returns the element where a failure stopped the pass when stop is 1, and 0 when the pass runs to
// its end or the document has no Main root, with StatusNoStructure in StatusCode for the last
// case.
F_ObjHandleT om_XformPrepareStylesheet(F_ObjHandleT doc, IntT stop) {
    StatusCode = 0;
    CancelFlag = 0;
    ElementWalkState.lastMove = WalkDown;
    ElementWalkState.enabled = 1;
    F_ObjHandleT root = doc ? om_ElementHighestLevel(doc, "Main", 0) : 0;
    if (!root) return StatusCode = StatusNoStructure, 0;
    // Markers are expanded before the reads cache is built, so the content they bring in is walked
    // and checked too.
    om_XformExpandTemplateMarkers(doc);
    StatusCode = 0;
    // The walk state is set again because the expansion may have moved it.
    ElementWalkState.lastMove = WalkDown;
    ElementWalkState.enabled = 1;
    StylesheetReads r(doc);
    F_ObjHandleT e = om_ElementNextInDocOrder(doc, root);
    // Each numbered step ends here: a failure returns at once or is reported and the pass goes on.
    auto failed = [&](F_ObjHandleT elem) {
        if (!StatusCode) return false;
        // With stop 1, the first failure ends the pass.
        if (stop == 1) return true;
        // When not reporting, the code stays set until the next step resets it.
        if (XformRunState.reportErrors == 1) {
            om_XformReportError(doc, doc, elem, StatusCode, XformLevel::Error);
            StatusCode = 0;
        }
        return false;
    };
    while (e && e != root) {
        // An element is examined only when reached other than by a move up, so each is checked
        // once, on the way down.
        if (ElementWalkState.lastMove != WalkUp) {
            IntT t = r.Type(e);
            StatusCode = 0;
            if (t != XT_None) {
                ElementWalkSaved walk;
                switch (t) {
                // The elements with a select or a test.
                case XT_CopyOf: case XT_ForEach: case XT_ValueOf: case XT_If: case XT_When: case XT_Otherwise:
                case XT_TableRow: case XT_Sort: case XT_CreateXRef: case XT_SetAttribute: case XT_SetMarker:
                case XT_Param: {
                    IntT n = 0;
                    const XformAttrs &attrs = r.Attrs(e);
                    // The context attributes are reset to 0, 0 and -1; markup is missing only when
                    // that write fails and the element has no attributes either.
                    if (!XformWriteContext(doc, e, "0", "0", "-1", nullptr) && attrs.Empty()) {
                        StatusCode = XformErr::MissingMarkup;
                    } else {
                        StatusCode = 0;
                        // Compiles the element's select or test, and n is its sequence number.
                        n = XformParseExpression(attrs, t, 0);
                        if (!StatusCode && t == XT_CopyOf && n > 0) {
                            IntT last = om_XPathLastStep(n);
                            // A copy-of whose last step takes the attribute axis is refused.
                            if (last && om_XPathRec(last).axis == XA_ATTRIBUTE) StatusCode = XformErr::CopyOfAttribute;
                        }
                    }
                    // A failed compile leaves the compiler's code as the element's number.
                    if (failed(e)) return e;
                    // StatusCode is saved around the write, so the attribute call cannot replace
                    // the step's code.
                    IntT keep = StatusCode;
                    om_AttrSetValue(doc, e, "SequenceNumber", std::to_string(n));
                    StatusCode = keep;
                    break;
                }
                case XT_Choose:
                    CheckChoose(r, e);
                    if (failed(e)) return e;
                    break;
                case XT_Table:
                    CheckTable(r, e);
                    if (failed(e)) return e;
                    break;
                default:
                    break;
                }
                if (t >= XT_TableTitle && t <= XT_TableCell) {
                    // The definition type is offset from FV_FO_TBL_TITLE like the element type
                    // from XT_TableTitle, so both ranges must keep the same order; CheckPartTag
                    // also checks the placement.
                    CheckPartTag(r, e, t, FV_FO_TBL_TITLE + (t - XT_TableTitle));
                    if (failed(e)) return e;
                } else if (t == XT_CreateXRef) {
                    CheckCreateXRef(r, e);
                    if (failed(e)) return e;
                }
                if (t == XT_When || t == XT_Otherwise || t == XT_Sort) {
                    CheckPlacement(r, e, t);
                    if (failed(e)) return e;
                }
                // A sort must also be the first child element of its parent.
                if (t == XT_Sort && F_ApiGetId(doc, e, FP_PrevSiblingElement) != 0) {
                    StatusCode = XformErr::MisplacedSort;
                    if (failed(e)) return e;
                }
                // Any host table element, not only a QVRN_table, is refused inside a QVRN_table.
                if (F_ApiGetInt(doc, e, FP_ElementType) == FV_FO_TBL) {
                    if (r.InsideTable(e)) StatusCode = XformErr::TableInTable;
                    if (failed(e)) return e;
                }
            }
        }
        e = om_ElementNextInDocOrder(doc, e);
    }
    return 0;
}

void om_XformCheckStylesheet() {
    // The check runs on the active document only.
    F_ObjHandleT doc = F_ApiGetId(0, 0, FP_ActiveDoc);
    if (!doc) {
        al_ok("No active document. Cannot continue.");
        return;
    }
    if (!al_yesno("This command will check the active document for conformity to certain Quorvane rules, such as:\n\n "
                  "\t- All XPath expressions parse properly\n \t- All compound structures, such as QVRN_table "
                  "structures, are properly formed\n \t- All specified element tags in 'element_tag' attributes are "
                  "valid for the respective element type\n\nThis process is performed automatically before all "
                  "transformations, but this command will not perform any transformation... only the validation "
                  "step. Are you sure you want to continue?"))
        return;
    // The check always reports, whatever an earlier call from another client left.
    XformRunState.reportErrors = 1;
    XformPastedByMarkers.clear();
    om_XformPrepareStylesheet(doc, 0);
    // Read before the cleanup, which makes more host calls.
    IntT status = StatusCode;
    // The check leaves the document as it was: the template content the markers brought in goes.
    for (auto it = XformPastedByMarkers.rbegin(); it != XformPastedByMarkers.rend(); ++it)
        if (F_ApiGetObjectType(doc, *it) == FO_Element) F_ApiDelete(doc, *it);
    XformPastedByMarkers.clear();
    // Only a missing structure gets its own message; otherwise the run ends with the completion
    // message, since failures were already reported one by one.
    if (status == StatusNoStructure)
        al_ok("The active document appears to have no structure tree. Cannot continue.");
    else
        al_ok("Stylesheet check complete");
}
