// Paragraph and table-cell text (see pgftext.h). Paragraphs chain through 717/718, a cell's
// paragraphs run from 972 to 973, rows from 1338 through 1245, cells from 1247 through 1202.
#include "lib/host/pgftext.h"

#include "lib/host/formats.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"

namespace {

// Cells of one row, paragraphs of one cell and tables of one document walked at most. The walks
// over a flow's paragraphs and a table's rows go to the end.
constexpr int kStepLimit = 100000;

// Strips only space characters. Text of nothing but spaces gives "".
std::string Trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The n-th (1-based) cell of a row; 0 when it has fewer.
F_ObjHandleT NthCell(F_ObjHandleT doc, F_ObjHandleT row, IntT n) {
    if (!row || n < 1) return 0;
    F_ObjHandleT cell = F_ApiGetId(doc, row, FP_FirstCellInRow);
    // Takes n-1 steps from the first cell, so n 3 gives the cell after the next one. A shorter row
    // gives 0.
    for (IntT i = 1; cell && i < n && i < kStepLimit; ++i) cell = F_ApiGetId(doc, cell, FP_NextCellInRow);
    return cell;
}

}  // namespace

namespace qv {

std::string PgfText(F_ObjHandleT doc, F_ObjHandleT pgf, int maxLength, bool lineEnds, bool trim) {
    if (!doc || !pgf) return "";
    // The whole paragraph, from offset 0 to its end.
    F_TextRangeT range{{pgf, 0}, {pgf, FV_OBJ_END_OFFSET}};
    F_TextItemsT items = F_ApiGetTextForRange(doc, &range, FTI_String | FTI_LineEnd);
    std::string out;
    for (UIntT i = 0; i < items.len; ++i) {
        const F_TextItemT &it = items.val[i];
        if (it.dataType == FTI_String && it.sdata) out += it.sdata;
        else if (it.dataType == FTI_LineEnd && lineEnds) out += '\n';
        // maxLength counts bytes and a negative value means no limit. For example, maxLength 5 on
        // "Hello world" stops at "Hello". Trimming happens after the cut.
        if (maxLength >= 0 && static_cast<int>(out.size()) > maxLength) {
            out.resize(static_cast<size_t>(maxLength));
            break;
        }
    }
    F_ApiDeallocateTextItems(&items);
    return trim ? Trimmed(out) : out;
}

// Picks the cell in this order: an explicit cell, then the 1-based column of row, then the object
// of cellElem.
F_ObjHandleT CellOf(F_ObjHandleT doc, F_ObjHandleT row, IntT column, F_ObjHandleT cell, F_ObjHandleT cellElem) {
    if (cell) return cell;
    if (row && column > 0) return NthCell(doc, row, column);
    if (cellElem) return F_ApiGetId(doc, cellElem, FP_Object);
    return 0;
}

std::vector<std::string> CellParagraphTexts(F_ObjHandleT doc, F_ObjHandleT cell, bool keepEmpty, bool trim) {
    std::vector<std::string> out;
    if (!doc || !cell) return out;
    F_ObjHandleT last = F_ApiGetId(doc, cell, FP_LastPgf);
    F_ObjHandleT pgf = F_ApiGetId(doc, cell, FP_FirstPgf);
    for (int n = 0; pgf && n < kStepLimit; ++n) {
        std::string t = PgfText(doc, pgf, -1, false, trim);
        // Trimming happens before the empty test, so with trim a paragraph of only spaces is
        // dropped unless keepEmpty is set.
        if (keepEmpty || !t.empty()) out.push_back(t);
        // The stop at the cell's last paragraph is needed because FP_NextPgfInFlow goes on past
        // the cell.
        if (pgf == last) break;
        pgf = F_ApiGetId(doc, pgf, FP_NextPgfInFlow);
    }
    return out;
}

}  // namespace qv

StringT om_PgfText(F_ObjHandleT doc, F_ObjHandleT pgf, IntT maxLength, IntT lineEnds, IntT trim) {
    return qv::NewHeapString(qv::PgfText(doc, pgf, maxLength, lineEnds != 0, trim != 0));
}

StringT om_CellText(F_ObjHandleT doc, F_ObjHandleT row, IntT column, F_ObjHandleT cell, F_ObjHandleT cellElem,
                    IntT trim) {
    F_ObjHandleT c = qv::CellOf(doc, row, column, cell, cellElem);
    if (!c) return qv::NewHeapString("");
    // Reads only the cell's first paragraph, untrimmed unless trim is set, with no line breaks.
    return qv::NewHeapString(qv::PgfText(doc, F_ApiGetId(doc, c, FP_FirstPgf), -1, false, trim != 0));
}

F_StringsT om_CellParagraphTexts(F_ObjHandleT doc, F_ObjHandleT row, IntT column, F_ObjHandleT cell,
                                 F_ObjHandleT cellElem, IntT keepEmpty, IntT trim) {
    F_ObjHandleT c = qv::CellOf(doc, row, column, cell, cellElem);
    return qv::NewStrings(qv::CellParagraphTexts(doc, c, keepEmpty != 0, trim != 0));
}

StringT om_CellTextJoined(F_ObjHandleT doc, F_ObjHandleT row, IntT column, F_ObjHandleT cell, F_ObjHandleT cellElem,
                          IntT keepEmpty, IntT trim) {
    F_ObjHandleT c = qv::CellOf(doc, row, column, cell, cellElem);
    std::string joined;
    bool first = true;
    // Joins the paragraph texts with "\n" between them, so "a" and "b" give "a\nb". Empty
    // paragraphs are dropped unless keepEmpty is set.
    for (const auto &t : qv::CellParagraphTexts(doc, c, keepEmpty != 0, trim != 0)) {
        if (!first) joined += '\n';
        joined += t;
        first = false;
    }
    return qv::NewHeapString(joined);
}

// Returns the first table, in the document's table order, whose anchor lies in pgf. It returns 0
// when there is none or after kStepLimit tables.
F_ObjHandleT om_TableAnchoredIn(F_ObjHandleT doc, F_ObjHandleT pgf) {
    if (!doc || !pgf) return 0;
    F_ObjHandleT t = F_ApiGetId(0, doc, FP_FirstTblInDoc);
    for (int n = 0; t && n < kStepLimit; ++n) {
        F_TextLocT loc = F_ApiGetTextLoc(doc, t, FP_AnchorLoc);
        if (loc.objId == pgf) return t;
        t = F_ApiGetId(doc, t, FP_NextTblInDoc);
    }
    return 0;
}

F_ObjHandleT om_TableCell(F_ObjHandleT doc, F_ObjHandleT table, F_ObjHandleT tableElem, F_ObjHandleT row,
                          F_ObjHandleT rowElem, F_ObjHandleT cellElem, IntT rowNumber, IntT columnNumber) {
    // A cell element wins outright. Table and row elements are turned into objects and override
    // the table and row handles passed in.
    if (cellElem) return F_ApiGetId(doc, cellElem, FP_Object);
    if (tableElem) table = F_ApiGetId(doc, tableElem, FP_Object);
    if (rowElem) row = F_ApiGetId(doc, rowElem, FP_Object);
    // A table is required even when a row is given.
    if (!table) return 0;
    // Without a row, rowNumber counts only rows of type 1.
    if (!row) row = om_TableNthRowOfType(doc, table, rowNumber, 1);
    return NthCell(doc, row, columnNumber);
}

F_ObjHandleT om_FlowLastPgf(F_ObjHandleT doc, ConStringT flowName, IntT caseFlag) {
    if (!doc) return 0;
    std::string name = qv::View(flowName).empty() ? "Main" : std::string(flowName);
    F_ObjHandleT flow = 0;
    // With caseFlag and the name "Main", the document's main flow is used directly and the name
    // search below is skipped.
    if (name == "Main" && caseFlag) flow = F_ApiGetId(0, doc, FP_MainFlowInDoc);
    for (F_ObjHandleT f = F_ApiGetId(0, doc, FP_FirstFlowInDoc); !flow && f; f = F_ApiGetId(doc, f, FP_NextFlowInDoc)) {
        StringT tag = F_ApiGetString(doc, f, FP_Name);
        // With caseFlag names must match exactly; otherwise both sides are case-folded before
        // comparing.
        bool same = caseFlag ? name == qv::View(tag) : qv::FoldCase(name) == qv::FoldCase(qv::View(tag));
        F_ApiDeallocateString(&tag);
        if (same) flow = f;
    }
    if (!flow) return 0;
    F_ObjHandleT frame = F_ApiGetId(doc, flow, FP_FirstTextFrameInFlow);
    // The walk starts at the first paragraph of the flow's first text frame. A flow with no frame
    // gives 0.
    F_ObjHandleT pgf = frame ? F_ApiGetId(doc, frame, FP_FirstPgf) : 0;
    // To the flow's last paragraph, however long the flow.
    while (pgf) {
        F_ObjHandleT next = F_ApiGetId(doc, pgf, FP_NextPgfInFlow);
        if (!next) break;
        pgf = next;
    }
    return pgf;
}

F_ObjHandleT om_TableFindRow(F_ObjHandleT doc, F_ObjHandleT table, IntT column, ConStringT text, IntT exact,
                             IntT rowType) {
    if (!doc || !table) return 0;
    std::string want(qv::View(text));
    F_ObjHandleT row = F_ApiGetId(doc, table, FP_FirstRowInTbl);
    for (; row; row = F_ApiGetId(doc, row, FP_NextRowInTbl)) {
        // A negative rowType matches every row type.
        if (rowType >= 0 && F_ApiGetInt(doc, row, FP_RowType) != rowType) continue;
        F_ObjHandleT cell = NthCell(doc, row, column);
        // A row without that column compares as "", so an empty search text matches such a row.
        std::string t = cell ? qv::PgfText(doc, F_ApiGetId(doc, cell, FP_FirstPgf), -1, false, false) : "";
        if (exact ? t == want : qv::FoldCase(t) == qv::FoldCase(want)) return row;
    }
    return 0;
}

void om_PgfReplaceText(F_ObjHandleT doc, F_ObjHandleT pgf, F_ObjHandleT endPgf, IntT startOffset, IntT endOffset,
                       ConStringT text) {
    // An endOffset of -1 or less selects to the paragraph's end.
    F_TextRangeT range{{pgf, startOffset}, {endPgf, endOffset <= -1 ? FV_OBJ_END_OFFSET : endOffset}};
    F_ApiSetTextRange(0, doc, FP_TextSelection, &range);
    if (endOffset < 0) {
        range = F_ApiGetTextRange(0, doc, FP_TextSelection);
        // For an open end, the selection's end is moved back one offset when it is above 0.
        if (range.end.offset > 0) range.end.offset -= 1;
        F_ApiSetTextRange(0, doc, FP_TextSelection, &range);
    }
    // An empty text returns here, leaving the range selected and its text unchanged.
    if (qv::View(text).empty()) return;
    F_ApiClear(doc, 0);
    F_ApiAddText(doc, &range.beg, text);
}

F_ObjHandleT om_CellSetText(F_ObjHandleT doc, F_ObjHandleT table, F_ObjHandleT cell, IntT rowNumber, IntT column,
                            ConStringT text, IntT number) {
    if (!cell && table && rowNumber >= 1) {
        F_ObjHandleT row = F_ApiGetId(doc, table, FP_FirstRowInTbl);
        for (IntT i = 1; row && i < rowNumber; ++i) row = F_ApiGetId(doc, row, FP_NextRowInTbl);
        cell = NthCell(doc, row, column);
    }
    if (!cell) return 0;
    F_ObjHandleT pgf = F_ApiGetId(doc, cell, FP_FirstPgf);
    if (!pgf) return 0;
    // An empty text writes number in decimal instead, so 42 gives "42".
    std::string value = qv::View(text).empty() ? std::to_string(number) : std::string(text);
    // Replaces the whole first paragraph of the cell; the returned handle is that paragraph.
    om_PgfReplaceText(doc, pgf, pgf, 0, -1, value.c_str());
    return pgf;
}

F_ObjHandleT om_PgfInsertNew(F_ObjHandleT doc, F_ObjHandleT pgf, ConStringT format, ConStringT text, IntT where) {
    if (!doc || !pgf) return 0;
    F_ObjHandleT predecessor = pgf;
    // where 1 inserts before pgf. The new paragraph follows the previous paragraph or, for a
    // flow's first paragraph, the frame's FP_FramePredecessor. Any other value inserts after pgf.
    if (where == 1) {
        predecessor = F_ApiGetId(doc, pgf, FP_PrevPgfInFlow);
        if (!predecessor) {
            F_ObjHandleT frame = F_ApiGetId(doc, pgf, FP_InTextFrame);
            predecessor = frame ? F_ApiGetId(doc, frame, FP_FramePredecessor) : 0;
        }
    }
    F_ObjHandleT fresh = F_ApiNewSeriesObject(doc, FO_Pgf, predecessor);
    if (!fresh) return 0;
    if (!qv::View(text).empty()) {
        F_TextLocT loc{fresh, 0};
        F_ApiAddText(doc, &loc, text);
    }
    // The format is applied after the text has been added.
    om_PgfApplyFormat(doc, fresh, format);
    return fresh;
}

F_ObjHandleT om_TableAddRows(F_ObjHandleT doc, F_ObjHandleT table, IntT where, IntT count) {
    if (!doc || !table || count < 1) return 0;
    F_ObjHandleT result = 0;
    for (IntT i = 0; i < count; ++i) {
        if (where == 1) {
            F_ObjHandleT first = F_ApiGetId(doc, table, FP_FirstRowInTbl);
            // where 1 adds the first row above the first row and each later row below the
            // then-first row, so every new row ends up at the top.
            F_ApiAddRows(doc, first, i == 0 ? FV_Above : FV_Below, 1);
        } else {
            F_ApiAddRows(doc, F_ApiGetId(doc, table, FP_LastRowInTbl), FV_Below, 1);
        }
        // The result is the table's first or last row right after the first addition, which is the
        // first row added.
        if (i == 0) result = F_ApiGetId(doc, table, where == 1 ? FP_FirstRowInTbl : FP_LastRowInTbl);
    }
    return result;
}

F_ObjHandleT om_PgfCopyFromDoc(F_ObjHandleT srcDoc, F_ObjHandleT srcPgf, F_ObjHandleT dstDoc, F_ObjHandleT dstPgf,
                               IntT where) {
    // where 1 or 2 pastes into a new empty "Body" paragraph before or after dstPgf; any other
    // value pastes over dstPgf itself.
    F_ObjHandleT target = (where == 1 || where == 2) ? om_PgfInsertNew(dstDoc, dstPgf, "Body", "", where) : dstPgf;
    if (!target) return 0;
    // The neighbours are recorded before pasting so that the pasted paragraph can be found
    // afterwards next to them.
    F_ObjHandleT prev = F_ApiGetId(dstDoc, target, FP_PrevPgfInFlow), next = F_ApiGetId(dstDoc, target, FP_NextPgfInFlow);
    F_TextRangeT src{{srcPgf, 0}, {srcPgf, FV_OBJ_END_OFFSET}};
    F_ApiSetTextRange(0, srcDoc, FP_TextSelection, &src);
    // FA_errno is cleared so that a failed copy or paste can be detected.
    FA_errno = 0;
    F_ApiCopy(srcDoc, 0);
    if (FA_errno != 0) return 0;
    F_TextRangeT dst{{target, 0}, {target, FV_OBJ_END_OFFSET}};
    F_ApiSetTextRange(0, dstDoc, FP_TextSelection, &dst);
    F_ApiPaste(dstDoc, 0);
    if (FA_errno != 0) return 0;
    F_ObjHandleT result = prev ? F_ApiGetId(dstDoc, prev, FP_NextPgfInFlow) : F_ApiGetId(dstDoc, next, FP_PrevPgfInFlow);
    // When the target was last in its flow, any paragraph now following the result is deleted.
    if (!next && result) {
        F_ObjHandleT after = F_ApiGetId(dstDoc, result, FP_NextPgfInFlow);
        if (after) F_ApiDelete(dstDoc, after);
    }
    return result;
}

F_ObjHandleT om_TableNthRowOfType(F_ObjHandleT doc, F_ObjHandleT table, IntT n, IntT rowType) {
    if (!doc || !table || n < 1) return 0;
    IntT counted = 0;
    F_ObjHandleT row = F_ApiGetId(doc, table, FP_FirstRowInTbl);
    for (; row; row = F_ApiGetId(doc, row, FP_NextRowInTbl))
        if ((rowType == -1 || F_ApiGetInt(doc, row, FP_RowType) == rowType) && ++counted == n) return row;
    return 0;
}

StringT om_PgfCharAt(F_ObjHandleT doc, F_ObjHandleT pgf, IntT position) {
    if (!doc || !pgf || position < 0) return qv::NewHeapString("");
    std::string text = qv::PgfText(doc, pgf, -1, false, false);
    std::vector<size_t> bounds = qv::CharBounds(text);
    // Returns the bytes between bounds[position] and bounds[position+1]. A position with no
    // following bound gives the string "end".
    if (static_cast<size_t>(position) + 1 >= bounds.size()) return qv::NewHeapString("end");
    return qv::NewHeapString(text.substr(bounds[position], bounds[position + 1] - bounds[position]));
}
