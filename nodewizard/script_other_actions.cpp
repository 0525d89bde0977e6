// Other actions of Node Wizard Scripts: object properties, table rows and columns, cross-reference
// updates, selection, clipboard and parameters, the target file, prompts, saving and closing,
// screen updates and the end of a script.
#include "nodewizard/script_other_actions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/dialogs/file_choice.h"
#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/element_edit.h"
#include "lib/host/element_query.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/host/hostui.h"
#include "lib/host/paths.h"
#include "lib/host/folders.h"
#include "lib/host/system_services.h"
#include "lib/state/general_preferences.h"
#include "lib/state/nodewizard.h"
#include "lib/state/scripts.h"
#include "lib/strings/heapstr.h"
#include "lib/translation/lang.h"
#include "lib/translation/msgformat.h"
#include "nodewizard/clipboard.h"
#include "nodewizard/error_report.h"
#include "nodewizard/script_values.h"
#include "nodewizard/scripts_doc.h"
#include "xpath/xpath.h"

namespace {

// Host alert types of the prompts.
constexpr IntT kAlertOkCancel = FF_ALERT_OK_DEFAULT;
constexpr IntT kAlertCancelOk = FF_ALERT_CANCEL_DEFAULT;
constexpr IntT kAlertNote = FF_ALERT_CONTINUE_NOTE;
constexpr IntT kAlertYesNo = FF_ALERT_YES_DEFAULT;
constexpr IntT kAlertNoYes = FF_ALERT_NO_DEFAULT;


bool Contains(const std::string &text, const char *keyword) {
    return qv::FoldCase(text).find(qv::FoldCase(keyword)) != std::string::npos;
}

struct OtherName {
    const char *tag;
    NWSOtherCode code;
};

// The other-action vocabulary, one row per action element.
constexpr OtherName kOtherActions[] = {
    {"Set_object_property", NWSOtherCode::SetProperty},
    {"Get_object_property", NWSOtherCode::GetProperty},
    {"Add_object", NWSOtherCode::AddObject},
    {"Delete_object", NWSOtherCode::DeleteObject},
    {"Update_xrefs", NWSOtherCode::UpdateXRefs},
    {"Refresh_EDD", NWSOtherCode::RefreshEDD},
    {"Select_match", NWSOtherCode::SelectMatch},
    {"Get_misc_data", NWSOtherCode::GetMiscData},
    {"Set_active_file", NWSOtherCode::SetActiveFile},
    {"Set_parameter", NWSOtherCode::SetParameter},
    {"Get_parameter", NWSOtherCode::GetParameter},
    {"Do_messaging", NWSOtherCode::DoMessaging},
    {"Exit_script", NWSOtherCode::ExitScript},
    {"Save_file", NWSOtherCode::SaveFile},
    {"Close_file", NWSOtherCode::CloseFile},
    {"Close_all_opened_files", NWSOtherCode::CloseAllOpenedFiles},
    {"Disable_screen_updates", NWSOtherCode::DisableScreenUpdates},
    {"Enable_screen_updates", NWSOtherCode::EnableScreenUpdates},
};

struct OptionName {
    const char *tag;
    NWSOtherOption option;
};

// The object-property keywords, in the order they are tested: the first one T contains decides.
constexpr OptionName kPropertyKeywords[] = {
    {"ImportObFile", NWSOtherOption::ImportObFile}, {"XRefName", NWSOtherOption::XRefName},
    {"XRefSrcText", NWSOtherOption::XRefSrcText},   {"XRefSrcFile", NWSOtherOption::XRefSrcFile},
    {"MTypeName", NWSOtherOption::MTypeName},       {"MText", NWSOtherOption::MText},
    {"PageNumInt", NWSOtherOption::PageNumInt},     {"PageNumStr", NWSOtherOption::PageNumStr},
    {"PgfTag", NWSOtherOption::PgfTag},             {"TblTag", NWSOtherOption::TblTag},
    {"TblColumnWidth", NWSOtherOption::TblColumnWidth}, {"Filename", NWSOtherOption::Filename},
    {"Filefolder", NWSOtherOption::Filefolder},     {"Filepath", NWSOtherOption::Filepath},
};

// The rows and columns of Add_object and Delete_object, and the prompts of Do_messaging: T is the
// whole tag (ignoring case).
constexpr OptionName kExactOptions[] = {
    {"Add_table_row_above", NWSOtherOption::RowAbove},
    {"Add_table_row_below", NWSOtherOption::RowBelow},
    {"Add_table_column_left", NWSOtherOption::ColumnLeft},
    {"Add_table_column_right", NWSOtherOption::ColumnRight},
    {"Delete_table_row", NWSOtherOption::DeleteRow},
    {"Delete_table_column", NWSOtherOption::DeleteColumn},
    {"Do_Yes_No_prompt", NWSOtherOption::YesNo},
    {"Do_No_Yes_prompt", NWSOtherOption::NoYes},
    {"Do_OK_Cancel_prompt", NWSOtherOption::OkCancel},
    {"Do_Cancel_OK_prompt", NWSOtherOption::CancelOk},
    {"Do_file_browser_prompt", NWSOtherOption::FileBrowser},
    {"Do_path_browser_prompt", NWSOtherOption::PathBrowser},
    {"Do_string_entry_prompt", NWSOtherOption::StringEntry},
    {"Do_OK_prompt", NWSOtherOption::OkPrompt},
};

NWSOtherCode OtherCodeOf(const std::string &tag) {
    for (const OtherName &row : kOtherActions)
        if (om_NWSTagIs(tag, row.tag)) return row.code;
    return NWSOtherCode::None;
}

// What T selects for the action: for the object properties the first keyword it contains; for
// Add_object, Delete_object and Do_messaging the row of its whole tag, when that row belongs to
// the action.
NWSOtherOption OptionOf(NWSOtherCode code, const std::string &t) {
    if (code == NWSOtherCode::SetProperty || code == NWSOtherCode::GetProperty) {
        for (const OptionName &row : kPropertyKeywords)
            if (Contains(t, row.tag)) return row.option;
        // Property actions pick the first keyword that T contains, testing in table order, so a T
        // with no keyword gives None and the action later does nothing.
        return NWSOtherOption::None;
    }
    // first and last bound the options that belong to the action; every other code leaves both at
    // None, so nothing can match below.
    NWSOtherOption first = NWSOtherOption::None, last = NWSOtherOption::None;
    if (code == NWSOtherCode::AddObject) first = NWSOtherOption::RowAbove, last = NWSOtherOption::ColumnRight;
    if (code == NWSOtherCode::DeleteObject) first = NWSOtherOption::DeleteRow, last = NWSOtherOption::DeleteColumn;
    if (code == NWSOtherCode::DoMessaging) first = NWSOtherOption::YesNo, last = NWSOtherOption::OkPrompt;
    // The range test accepts only rows whose option lies between first and last, so a row of
    // another action never matches. For example, a Do_messaging whose first child is
    // Add_table_row_above gets None.
    for (const OptionName &row : kExactOptions)
        if (row.option >= first && row.option <= last && first != NWSOtherOption::None && om_NWSTagIs(t, row.tag))
            return row.option;
    return NWSOtherOption::None;
}

// Builds a copy in which each occurrence of the one character becomes the whole replacement
// string; for example "a/b/c" with '/' to "\\" becomes "a\b\c".
std::string ReplaceAll(std::string text, char from, const char *to) {
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// What one action works on.
struct ActionContext {
    F_ObjHandleT scriptsDoc = 0;
    // Points into the record list owned by om_NWSRunOtherActions; it is valid only while that list
    // is.
    const NWSOtherAction *rec = nullptr;  // B and E as read
    // The first child's value, evaluated for this match before the action runs; empty when the
    // action element has no child.
    std::string value;                    // V
    F_ObjHandleT target = 0;
    F_ObjHandleT matched = 0;
    IntT report = 0;
    // Shared by every action of the group on one match. The codes are counted and reported only
    // after the whole loop has ended.
    std::vector<IntT> *errors = nullptr;
    // Output for Set_active_file. It stays 0 unless an open document or book was found.
    F_ObjHandleT *newTarget = nullptr;
};

// Reports at once (not counted) at the action element or its first child.
void ReportNow(const ActionContext &a, F_ObjHandleT at, IntT code) {
    // Only report mode 1 shows anything, and the code is never added to errors, so it does not
    // lower the success count.
    if (a.report == 1) om_NWReportActionError(a.scriptsDoc, at, "", code, NWReportKind::Other);
}

// Delivers a produced value: to the parameter named by E's Apply_to_parameter, else to the
// clipboard through the scratch pad.
void DeliverResult(const ActionContext &a, const std::string &result) {
    // An Apply_to_parameter element that is present but names nothing is an error, and the value
    // is dropped instead of going to the clipboard.
    if (a.rec->hasApplyTo) {
        if (a.rec->applyTo.empty())
            a.errors->push_back(NWSError::EmptyParameterName);
        else
            om_XPathSetParameter(a.rec->applyTo, result);
        return;
    }
    // Without Apply_to_parameter, the value goes through the scripts document's scratch pad.
    om_NWWriteScratchPad(a.scriptsDoc, result.c_str());
}

// The path options of E applied to a path.
std::string ApplyPathOptions(const ActionContext &a, std::string path) {
    // The path is copied into a heap string because om_NWSApplyPathOptions edits a StringT in
    // place; the copy is freed once it has been read back.
    StringT p = om_StrCopy(path.c_str());
    om_NWSApplyPathOptions(a.rec->pathOptions, a.target, &p);
    std::string out(qv::View(p));
    om_StrFree(&p);
    return out;
}

// The paragraph where the element's text begins, or 0.
F_ObjHandleT FirstParagraphOf(F_ObjHandleT doc, F_ObjHandleT elem) {
    F_TextRangeT r = ElementTextRange(doc, elem, 6);
    // The second range request is used only when the first gives no start object.
    if (!r.beg.objId) r = ElementTextRange(doc, elem, 5);
    // Only a paragraph counts as a start; a range that begins anywhere else gives 0.
    return F_OBJ_KIND(r.beg.objId) == FO_Pgf ? r.beg.objId : 0;
}

// The page of the match: of a flow's first text frame, else of the text frame of the paragraph
// where its text begins.
F_ObjHandleT PageOfMatch(F_ObjHandleT doc, F_ObjHandleT elem) {
    F_ObjHandleT frame = 0;
    if (F_OBJ_KIND(elem) == FO_Flow) {
        // A flow has no paragraph of its own, so its first text frame stands in.
        frame = F_ApiGetId(doc, elem, FP_FirstTextFrameInFlow);
    } else {
        F_ObjHandleT pgf = FirstParagraphOf(doc, elem);
        frame = pgf ? F_ApiGetId(doc, pgf, FP_InTextFrame) : 0;
    }
    // With no frame found, the result is 0, and the page-number getters deliver "".
    return frame ? FramePage(doc, frame) : 0;
}

// Makes the host's named object of the kind (a format, a marker type) the object's reference
// property; a name the document lacks is the error.
void SetNamedReference(const ActionContext &a, F_ObjHandleT doc, F_ObjHandleT object, IntT namedKind, IntT prop,
                       IntT missing) {
    // Looks the name up in V. An empty or unknown name leaves the reference as it was and records
    // the missing code.
    F_ObjHandleT named = F_ApiGetNamedObject(doc, namedKind, a.value.c_str());
    if (named)
        F_ApiSetId(doc, object, prop, named);
    else
        a.errors->push_back(missing);
}

// Object properties: set or get the property whose keyword T contains.
void ObjectProperty(const ActionContext &a, bool set) {
    // Without a target, nothing is read or set and nothing is delivered, not even an empty value.
    if (!a.target) {
        a.errors->push_back(NWSError::NoTarget);
        return;
    }
    F_ObjHandleT doc = a.target;
    // The properties below belong to the matched element's object, such as a marker, a
    // cross-reference or an anchored frame, not to the element itself.
    F_ObjHandleT object = F_ApiGetId(doc, a.matched, FP_Object);
    IntT kind = F_OBJ_KIND(object);
    const NWSOtherOption t = a.rec->option;
    const std::string &v = a.value;
    std::string result;
    bool produced = false;

    if (t == NWSOtherOption::ImportObFile) {
        if (kind != FO_AFrame) {
            a.errors->push_back(NWResult::NotAnchoredFrame);
        } else {
            F_ObjHandleT graphic = F_ApiGetId(doc, object, FP_FirstGraphicInFrame);
            // A frame whose first graphic is not an inset is left alone with no error and no
            // value.
            if (F_OBJ_KIND(graphic) == FO_Inset) {
                if (set) {
                    // Forward slashes in V are stored as back slashes.
                    F_ApiSetString(doc, graphic, FP_InsetFile, ReplaceAll(v, '/', "\\").c_str());
                } else {
                    result = ApplyPathOptions(a, HostGetString(doc, graphic, FP_InsetFile));
                    produced = true;
                }
            }
        }
    } else if (t == NWSOtherOption::XRefName) {
        if (kind != FO_XRef) {
            a.errors->push_back(NWResult::NotXRef);
        } else if (set) {
            // Source access is switched on before the format is looked up, and this happens even
            // when no format of that name exists.
            F_ApiSetInt(doc, object, FP_XRefSrcAccess, 1);
            SetNamedReference(a, doc, object, FO_XRefFmt, FP_XRefFmt, NWResult::NoXRefFormat);
        } else {
            result = HostGetString(doc, F_ApiGetId(doc, object, FP_XRefFmt), FP_Name);
            produced = true;
        }
    } else if (t == NWSOtherOption::XRefSrcText) {
        F_ApiSetInt(doc, object, FP_XRefSrcAccess, 1);
        if (kind != FO_XRef) {
            a.errors->push_back(NWResult::NotXRef);
        } else if (set) {
            // The text is stored with "::" appended, and the getter keeps the part before the
            // first ':'. So "Intro" is stored as "Intro::" and reads back as "Intro", while a text
            // that itself holds ':' reads back only up to it.
            F_ApiSetString(doc, object, FP_XRefSrcText, (v + "::").c_str());
        } else {
            result = HostGetString(doc, object, FP_XRefSrcText);
            result = result.substr(0, result.find(':'));
            produced = true;
        }
    } else if (t == NWSOtherOption::XRefSrcFile) {
        F_ApiSetInt(doc, object, FP_XRefSrcAccess, 1);
        if (kind != FO_XRef) {
            a.errors->push_back(NWResult::NotXRef);
        } else if (set) {
            // "Current", in any case, is stored as an empty file name. Any other V is stored as
            // written.
            F_ApiSetString(doc, object, FP_XRefFile, om_StrEqualCI(v.c_str(), "Current") ? "" : v.c_str());
        } else {
            result = ApplyPathOptions(a, HostGetString(doc, object, FP_XRefFile));
            produced = true;
        }
    } else if (t == NWSOtherOption::MTypeName) {
        if (kind != FO_Marker) {
            a.errors->push_back(NWResult::NotMarker);
        } else if (set) {
            SetNamedReference(a, doc, object, FO_MarkerType, FP_MarkerTypeId, NWResult::NoMarkerType);
        } else {
            result = HostGetString(doc, F_ApiGetId(doc, object, FP_MarkerTypeId), FP_Name);
            produced = true;
        }
    } else if (t == NWSOtherOption::MText) {
        if (kind != FO_Marker) {
            a.errors->push_back(NWResult::NotMarker);
        } else if (set) {
            F_ApiSetString(doc, object, FP_MarkerText, v.c_str());
        } else {
            result = HostGetString(doc, object, FP_MarkerText);
            produced = true;
        }
    } else if (t == NWSOtherOption::PageNumInt || t == NWSOtherOption::PageNumStr) {
        // Page numbers are read-only: a set does nothing and produces no value.
        if (!set) {
            F_ObjHandleT page = PageOfMatch(doc, a.matched);
            if (t == NWSOtherOption::PageNumInt)
                result = page ? std::to_string(F_ApiGetInt(doc, page, FP_PageNum) + 1) : std::string();
            else
                result = page ? HostGetString(doc, page, FP_PageNumString) : std::string();
            produced = true;
        }
    } else if (t == NWSOtherOption::PgfTag) {
        if (!set) {
            // A cell gives its first paragraph. Any other match gives the paragraph where its text
            // begins.
            F_ObjHandleT pgf = kind == FO_Cell ? F_ApiGetId(doc, object, FP_FirstPgf) : FirstParagraphOf(doc, a.matched);
            result = pgf ? HostGetString(doc, pgf, FP_Name) : std::string();
            produced = true;
        }
    } else if (t == NWSOtherOption::TblTag) {
        F_ObjHandleT table = om_TableEnclosing(doc, a.matched, FO_Tbl);
        if (!table) {
            a.errors->push_back(NWResult::NotInTable);
        } else if (set) {
            F_ObjHandleT format = F_ApiGetNamedObject(doc, FO_TblFmt, v.c_str());
            if (!format) {
                a.errors->push_back(NWResult::NoTableFormat);
            } else {
                // The table takes every property of the named table format at once. The property
                // list is freed straight after.
                F_PropValsT props = F_ApiGetProps(doc, format);
                F_ApiSetProps(doc, table, &props);
                F_ApiDeallocatePropVals(&props);
            }
        } else {
            result = HostGetString(doc, table, FP_TblTag);
            produced = true;
        }
    } else if (t == NWSOtherOption::TblColumnWidth) {
        F_ObjHandleT cell = om_TableEnclosing(doc, a.matched, FO_Cell);
        if (!cell) {
            a.errors->push_back(NWResult::NotInCell);
        } else {
            F_ObjHandleT table = om_TableEnclosing(doc, a.matched, FO_Tbl);
            IntT column = F_ApiGetInt(doc, cell, FP_CellColNum);
            F_MetricsT widths = F_ApiGetMetrics(doc, table, FP_TblColWidths);
            // A column number outside the width list skips both set and get, with no error
            // recorded.
            bool exists = column >= 0 && static_cast<UIntT>(column) < widths.len;
            if (set) {
                // V is read as a number and scaled by 65536, so "1.5" becomes 98304. Text that is
                // not a number reads as 0 and fails the test below.
                double width = std::atof(v.c_str()) * 65536.0;
                // Written as a negation so that a NaN width also counts as bad.
                if (!(width >= 1.0)) {
                    a.errors->push_back(NWResult::BadColumnWidth);
                } else if (exists) {
                    // A width above the largest 32-bit value is clamped to that value.
                    widths.val[column] = width > 2147483647.0 ? 2147483647 : static_cast<MetricT>(width);
                    F_ApiSetMetrics(doc, table, FP_TblColWidths, &widths);
                }
            } else if (exists) {
                char text[64];
                // Printed with six decimals, so a stored width of 98304 is delivered as
                // "1.500000".
                std::snprintf(text, sizeof text, "%f", widths.val[column] / 65536.0);
                result = text;
                produced = true;
            }
            // The width list is freed on every path through this block, including when nothing was
            // set or read.
            F_ApiFreeMetricList(&widths);
        }
    } else if (t == NWSOtherOption::Filename || t == NWSOtherOption::Filefolder || t == NWSOtherOption::Filepath) {
        if (!set) {
            // The path is split at its last back slash only. "C:\docs\a.fm" gives the name "a.fm"
            // and the folder "C:\docs"; a path with no back slash is all name and has an empty
            // folder.
            std::string path = HostGetString(0, doc, FP_Path);
            size_t slash = path.rfind('\\');
            if (t == NWSOtherOption::Filename)
                result = slash == std::string::npos ? path : path.substr(slash + 1);
            else if (t == NWSOtherOption::Filefolder)
                result = slash == std::string::npos ? std::string() : path.substr(0, slash);
            else
                result = path;
            produced = true;
        }
    } else if (!set) {
        // A get whose T matches no keyword still delivers an empty value. A set with no keyword
        // does nothing.
        produced = true;
    }
    // Host errors from the calls above are cleared here, so om_NWSRunOtherActions does not add
    // HostFailed on top of the codes already recorded.
    FA_errno = 0;
    if (produced) DeliverResult(a, result);
}

// Adds one row beside the row that holds the match, or one column beside the cell's column. Any
// other option does nothing.
void AddObject(const ActionContext &a) {
    if (!a.target) {
        a.errors->push_back(NWSError::NoTarget);
        return;
    }
    const NWSOtherOption t = a.rec->option;
    if (t == NWSOtherOption::RowAbove || t == NWSOtherOption::RowBelow) {
        F_ObjHandleT row = om_TableEnclosing(a.target, a.matched, FO_Row);
        if (!row)
            a.errors->push_back(NWResult::NotInRow);
        else
            F_ApiAddRows(a.target, row, t == NWSOtherOption::RowAbove ? FV_Above : FV_Below, 1);
    } else if (t == NWSOtherOption::ColumnLeft || t == NWSOtherOption::ColumnRight) {
        F_ObjHandleT cell = om_TableEnclosing(a.target, a.matched, FO_Cell);
        if (!cell) {
            a.errors->push_back(NWResult::NotInCell);
        } else {
            F_ObjHandleT table = om_TableEnclosing(a.target, a.matched, FO_Tbl);
            F_ApiAddCols(a.target, table, F_ApiGetInt(a.target, cell, FP_CellColNum),
                         t == NWSOtherOption::ColumnLeft ? FV_Left : FV_Right, 1);
        }
    }
    // Host errors are cleared here, so a failed insert is not counted as HostFailed.
    FA_errno = 0;
}

void DeleteObject(const ActionContext &a) {
    if (!a.target) {
        a.errors->push_back(NWSError::NoTarget);
        return;
    }
    F_ObjHandleT doc = a.target;
    const NWSOtherOption t = a.rec->option;
    if (t == NWSOtherOption::DeleteRow) {
        F_ObjHandleT row = om_TableEnclosing(doc, a.matched, FO_Row);
        if (!row) {
            a.errors->push_back(NWResult::NotInRow);
        } else {
            F_ObjHandleT table = om_TableEnclosing(doc, a.matched, FO_Tbl);
            auto isBody = [&](F_ObjHandleT r) { return r && F_ApiGetInt(doc, r, FP_RowType) == FV_ROW_BODY; };
            // The row is deleted only if a neighbouring row is a body row. Otherwise the whole
            // table is deleted, because the row is its last body row.
            if (isBody(F_ApiGetId(doc, row, FP_NextRowInTbl)) || isBody(F_ApiGetId(doc, row, FP_PrevRowInTbl)))
                F_ApiDeleteRows(doc, table, row, 1);
            else
                F_ApiDelete(doc, table);
        }
    } else if (t == NWSOtherOption::DeleteColumn) {
        F_ObjHandleT cell = om_TableEnclosing(doc, a.matched, FO_Cell);
        if (!cell) {
            a.errors->push_back(NWResult::NotInCell);
        } else {
            F_ObjHandleT table = om_TableEnclosing(doc, a.matched, FO_Tbl);
            IntT column = F_ApiGetInt(doc, cell, FP_CellColNum);
            // The column is deleted unless it is column 0 with no next cell, which makes it the
            // table's only column; in that case the whole table is deleted.
            if (column > 0 || F_ApiGetId(doc, cell, FP_NextCellInRow))
                F_ApiDeleteCols(doc, table, column, 1);
            else
                F_ApiDelete(doc, table);
        }
    }
    FA_errno = 0;
}

void SetActiveFile(const ActionContext &a) {
    std::string text = a.rec->text;
    // A text starting with '$' names a parameter. If that parameter is undefined, the text itself
    // is used as the file name.
    if (!text.empty() && text[0] == '$') {
        std::string value = om_XPathGetParameter(text);
        if (value != UndefinedParamSentinel) text = value;
    }
    // The scripts document's hidden working copy is the run's own: the text names another open
    // document as though the copy were not open, and naming the copy itself (by its id) takes the
    // user's window of its file, or nothing.
    F_ObjHandleT found = qv_DocFindOpenExcept(text, 0, 1, qv_NWSIsHiddenCopy);
    if (!found) found = qv_NWSUserDocument(om_DocFindOpen(text, 0, 1));
    // When nothing is found, the target and *newTarget are left as they were, and no error is
    // recorded.
    if (!found) return;
    *a.newTarget = found;
    // A book becomes the active book and anything else the active document. Either way it is then
    // brought to the front.
    F_ApiSetId(0, 0, F_OBJ_KIND(found) == FO_Book ? FP_ActiveBook : FP_ActiveDoc, found);
    F_ApiSetInt(0, found, FP_IsInFront, 1);
    FA_errno = 0;
}

// The value of the parameter NWS_StuffVal, "" when undefined.
std::string StuffValue() {
    std::string v = om_XPathGetParameter("NWS_StuffVal");
    // The undefined sentinel is turned into "", so callers never see it.
    return v == UndefinedParamSentinel ? std::string() : v;
}

void DoMessaging(const ActionContext &a) {
    const NWSOtherOption t = a.rec->option;
    const std::string &resultName = a.rec->resultName;
    bool haveResult = false;
    // A Result element with an empty name is recorded as an error and treated as if no Result
    // existed.
    if (a.rec->hasResult) {
        if (resultName.empty())
            a.errors->push_back(NWSError::MissingResultOrOperand);
        else
            haveResult = true;
    }
    auto store = [&](const std::string &value) {
        if (haveResult) om_XPathSetParameter(resultName, value);
    };
    bool yesNo = t == NWSOtherOption::YesNo || t == NWSOtherOption::NoYes;
    bool okCancel = t == NWSOtherOption::OkCancel || t == NWSOtherOption::CancelOk;
    if (yesNo || okCancel) {
        IntT type = t == NWSOtherOption::YesNo      ? kAlertYesNo
                    : t == NWSOtherOption::NoYes    ? kAlertNoYes
                    : t == NWSOtherOption::OkCancel ? kAlertOkCancel
                                                    : kAlertCancelOk;
        // The prompt text is V set into the language message.
        std::string text = qv::FormatMessage(qv::LangMessage("NWS_RPT_MSG_6"), {a.value});
        FA_errno = 0;
        IntT answer = F_ApiAlert(text.c_str(), type);
        // A failed alert is never taken for Yes or OK.
        bool accepted = answer == 0 && FA_errno == 0;
        // Without a result parameter (no Result, or an empty one) No and Cancel end the run.
        if (haveResult)
            store(accepted ? "1" : "0");
        else if (!accepted)
            CancelFlag = 1;
    } else if (t == NWSOtherOption::FileBrowser || t == NWSOtherOption::PathBrowser) {
        bool folder = t == NWSOtherOption::PathBrowser;
        std::string start = StuffValue();
        // NWS_StuffVal is used as the start only when it names an existing folder or file.
        // Otherwise the browser starts at the target's path, or at "" when there is no target.
        bool exists = !start.empty() && (om_DirExists(start.c_str()) == 1 || om_FileExists(start.c_str()) == 1);
        if (!exists) start = a.target ? HostGetString(0, a.target, FP_Path) : std::string();
        // NWS_StuffVal may name its file with either separator.
        size_t slash = start.find_last_of("\\/");
        // The start folder keeps its trailing separator, so "C:\docs\a.fm" gives "C:\docs\" and
        // the name "a.fm". A start with no separator is used whole as the folder, with no name.
        std::string startFolder = slash == std::string::npos ? start : start.substr(0, slash + 1);
        std::string name = folder || slash == std::string::npos ? std::string() : start.substr(slash + 1);
        StringT chosen = nullptr;
        IntT ok = om_FileChoose(folder ? 4 : 0, a.value.c_str(), startFolder.c_str(), name.c_str(), &chosen, 0, nullptr);
        // Both a cancel and an empty choice store the preference's cancel string, so the script
        // can compare the result with it.
        store(ok == 1 && !om_StrIsEmpty(chosen) ? std::string(qv::View(chosen)) : GeneralPreferences.strNWSPromptUserCancel);
        om_StrFree(&chosen);
    } else if (t == NWSOtherOption::StringEntry) {
        StringT answer = nullptr;
        FA_errno = 0;
        IntT rc = F_ApiPromptString(&answer, a.value.c_str(), StuffValue().c_str());
        // The entry box starts with NWS_StuffVal. Its answer string is freed after it has been
        // stored.
        store(rc == 0 && FA_errno == 0 && answer ? std::string(answer) : GeneralPreferences.strNWSPromptUserCancel);
        if (answer) F_ApiDeallocateString(&answer);
    } else if (t == NWSOtherOption::OkPrompt) {
        // The OK prompt only informs the user; it stores nothing and never sets CancelFlag.
        F_ApiAlert(qv::FormatMessage(qv::LangMessage("NWS_RPT_MSG_7"), {a.value}).c_str(), kAlertNote);
    }
    // Host errors from the prompts are cleared, so they are not counted as HostFailed.
    FA_errno = 0;
}

// Closes what the run's XPath file steps opened; the user's window of the scripts document, should
// one of them name it, stays open, and so does the hidden working copy.
void CloseOpenedFiles(std::vector<IntT> &errors) {
    // Each path is looked up again, and a path no longer open is skipped. A kept scripts window
    // adds one error for each path that names it.
    for (const std::string &path : XPathOpenedFiles) {
        F_ObjHandleT doc = om_DocFindOpen(path, 0, 1);
        if (qv_NWSIsHiddenCopy(doc)) continue;
        if (doc && qv_NWSIsUserScriptsWindow(doc))
            errors.push_back(NWResult::ScriptsDocKept);
        else if (doc)
            om_DocClose(doc, 0);
    }
}

}  // namespace

void om_NWSApplyPathOptions(const std::vector<std::string> &options, F_ObjHandleT targetDoc, StringT *path) {
    // A null or empty path is left untouched. Otherwise the options apply in order, each to the
    // result of the one before, and tags that are not path options are ignored.
    if (!path || om_StrIsEmpty(*path)) return;
    for (const std::string &tag : options) {
        std::string current(qv::View(*path));
        if (om_NWSTagIs(tag, "Prefer_relative_path")) {
            // The path made relative to the target document's file.
            StringT relative = nullptr;
            // The relative form replaces the path only when the conversion succeeds and gives
            // something non-empty. Without a target, the path is kept.
            if (targetDoc && om_PathMakeRelative("", targetDoc, current.c_str(), &relative, 1) == 1 &&
                !om_StrIsEmpty(relative))
                qv::StoreString(path, qv::View(relative));
            om_StrFree(&relative);
        } else if (om_NWSTagIs(tag, "Prefer_filename_only")) {
            size_t slash = current.find_last_of("\\/");
            std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
            // A path ending in a separator has an empty name, so it is kept whole.
            if (!name.empty()) qv::StoreString(path, name);
        } else if (om_NWSTagIs(tag, "Use_back_slashes")) {
            qv::StoreString(path, ReplaceAll(current, '/', "\\"));
        } else if (om_NWSTagIs(tag, "Use_forward_slashes")) {
            qv::StoreString(path, ReplaceAll(current, '\\', "/"));
        }
    }
}

// Reads one record per child of the group, in document order, and does nothing to the host. Null
// documents or groups give an empty list.
std::vector<NWSOtherAction> om_NWSReadOtherActions(F_ObjHandleT scriptsDoc, F_ObjHandleT group) {
    std::vector<NWSOtherAction> actions;
    if (!scriptsDoc || !group) return actions;
    for (F_ObjHandleT b = F_ApiGetId(scriptsDoc, group, FP_FirstChildElement); b;
         b = F_ApiGetId(scriptsDoc, b, FP_NextSiblingElement)) {
        NWSOtherAction r;
        r.elem = b;
        // A tag outside the vocabulary gives None, which is skipped when the action is performed.
        r.code = OtherCodeOf(om_ElementTag(scriptsDoc, b, 0));
        r.first = F_ApiGetId(scriptsDoc, b, FP_FirstChildElement);
        std::string firstTag;
        if (r.first) {
            firstTag = om_ElementTag(scriptsDoc, r.first, 0);
            // Only the value's description is read here; it is evaluated for each match in
            // om_NWSRunOtherActions.
            r.firstValue = om_NWSReadValue(scriptsDoc, r.first);
        }
        r.option = OptionOf(r.code, firstTag);
        switch (r.code) {
        case NWSOtherCode::SetProperty:
        case NWSOtherCode::GetProperty: {
            // Apply_to_parameter may be the first child itself or lie somewhere below it.
            F_ObjHandleT apply = r.first ? (om_NWSTagIs(firstTag, "Apply_to_parameter")
                                                ? r.first
                                                : om_NWSFindBelow(scriptsDoc, r.first, "Apply_to_parameter"))
                                         : 0;
            r.hasApplyTo = apply != 0;
            if (apply) r.applyTo = qv::TrimBlanks(om_NWSFirstPgf(scriptsDoc, apply, 255));
            // The path options are the tags of the first child's children. An Apply_to_parameter
            // listed here is ignored by om_NWSApplyPathOptions.
            for (F_ObjHandleT c = r.first ? F_ApiGetId(scriptsDoc, r.first, FP_FirstChildElement) : 0; c;
                 c = F_ApiGetId(scriptsDoc, c, FP_NextSiblingElement))
                r.pathOptions.push_back(om_ElementTag(scriptsDoc, c, 0));
            break;
        }
        case NWSOtherCode::SetActiveFile:
            // The file name is the action element's own first paragraph, not a child's.
            r.text = om_NWSFirstPgf(scriptsDoc, b, 500);
            break;
        case NWSOtherCode::SetParameter:
            if (r.first) r.text = om_NWSFirstPgf(scriptsDoc, r.first, 254);
            // The parameter's name comes from the first child, and the value to store is read from
            // the action element itself.
            r.ownValue = om_NWSReadValue(scriptsDoc, b);
            break;
        case NWSOtherCode::GetParameter:
            r.text = om_NWSFirstPgf(scriptsDoc, b, 254);
            break;
        case NWSOtherCode::DoMessaging: {
            // Result is looked for only as a child of the first child.
            F_ObjHandleT result = r.first ? om_NWSChild(scriptsDoc, r.first, "Result") : 0;
            r.hasResult = result != 0;
            if (result) r.resultName = qv::TrimBlanks(om_NWSFirstPgf(scriptsDoc, result, 255));
            break;
        }
        default:
            break;
        }
        actions.push_back(std::move(r));
    }
    // Clears any host error left by reading, so it is not charged to the first action run.
    FA_errno = 0;
    return actions;
}

namespace {

// Performs one other action (B as read) on the match; target is the group's target, changed by
// Save_file, Close_file and Set_active_file.
void PerformOtherAction(ActionContext &a, F_ObjHandleT &target) {
    const NWSOtherAction &r = *a.rec;
    F_ObjHandleT scriptsDoc = a.scriptsDoc;
    F_ObjHandleT b = r.elem;
    std::vector<IntT> &errors = *a.errors;
    switch (r.code) {
    case NWSOtherCode::SetProperty:
    case NWSOtherCode::GetProperty:
        ObjectProperty(a, r.code == NWSOtherCode::SetProperty);
        break;
    case NWSOtherCode::AddObject:
        AddObject(a);
        break;
    case NWSOtherCode::DeleteObject:
        DeleteObject(a);
        break;
    case NWSOtherCode::UpdateXRefs:
        // All cross-references of the target are updated.
        if (!target) errors.push_back(NWSError::NoTarget);
        else F_ApiUpdateXRefs(target, FF_XRefsUpdateAll);
        FA_errno = 0;
        break;
    case NWSOtherCode::RefreshEDD:
        if (!target) errors.push_back(NWSError::NoTarget);
        else F_ApiSimpleImportElementDefs(target, target, FF_ImportElemDefs);
        FA_errno = 0;
        break;
    case NWSOtherCode::SelectMatch:
        if (!target) errors.push_back(NWSError::NoTarget);
        else om_DocGoToObject(target, a.matched);
        FA_errno = 0;
        break;
    case NWSOtherCode::GetMiscData:
        // Empty: reported at once, not counted as a failure.
        if (!om_ElementIsEmpty(scriptsDoc, b) && om_ElementSelect(scriptsDoc, b, LocContent) == 1) {
            F_ApiCopy(scriptsDoc, FF_COPY_PLAIN);
            ClipboardEmpty = 0;
            ClipboardReload = 1;
        } else {
            ReportNow(a, b, NWResult::NothingToCopy);
        }
        FA_errno = 0;
        break;
    case NWSOtherCode::SetActiveFile:
        SetActiveFile(a);
        // The target changes only when SetActiveFile found a document or book.
        if (*a.newTarget) target = *a.newTarget;
        break;
    case NWSOtherCode::SetParameter:
        if (!target) errors.push_back(NWSError::NoTarget);
        else if (r.text.empty()) ReportNow(a, r.first ? r.first : b, NWSError::EmptyParameterName);
        else om_XPathSetParameter(r.text, om_NWSValueOf(r.ownValue, scriptsDoc, target, a.matched, a.report));
        break;
    case NWSOtherCode::GetParameter: {
        std::string value = om_XPathGetParameter(r.text);
        // Neither an empty name nor an undefined parameter counts as a failure; both are only
        // reported at once.
        if (r.text.empty()) ReportNow(a, r.first ? r.first : b, NWSError::EmptyParameterName);
        else if (value == UndefinedParamSentinel) ReportNow(a, b, NWSError::UndefinedParameter);
        else om_NWWriteScratchPad(scriptsDoc, value.c_str());
        FA_errno = 0;
        break;
    }
    case NWSOtherCode::DoMessaging:
        DoMessaging(a);
        break;
    case NWSOtherCode::ExitScript:
        // The loop in om_NWSRunOtherActions stops right after this action, so nothing later in the
        // group runs.
        CancelFlag = 1;
        break;
    case NWSOtherCode::SaveFile:
        if (!target) errors.push_back(NWSError::NoTarget);
        else if (qv_NWSIsHiddenCopy(target)) errors.push_back(NWResult::HiddenCopyKept);
        else target = om_DocSave(target, "", -1, 0, 0, 0);
        break;
    case NWSOtherCode::CloseFile:
        if (!target) {
            errors.push_back(NWSError::NoTarget);
        } else if (qv_NWSIsHiddenCopy(target)) {
            // The hidden working copy is neither saved nor closed by a script.
            errors.push_back(NWResult::HiddenCopyKept);
        } else if (qv_NWSIsUserScriptsWindow(target)) {
            // The user's window of the scripts document stays open with its edits.
            errors.push_back(NWResult::ScriptsDocKept);
        } else {
            om_DocClose(target, 0);
            // With the target cleared, later actions in the group that need a target record
            // NoTarget.
            target = 0;
        }
        break;
    case NWSOtherCode::CloseAllOpenedFiles:
        CloseOpenedFiles(errors);
        break;
    case NWSOtherCode::DisableScreenUpdates:
        // Turns all three session switches off; Enable_screen_updates turns them back on.
        om_SessionSetSwitches(0, 0, 0);
        FA_errno = 0;
        break;
    case NWSOtherCode::EnableScreenUpdates:
        om_SessionSetSwitches(1, 1, 1);
        FA_errno = 0;
        break;
    case NWSOtherCode::None:
        break;
    }
}

}  // namespace

IntT om_NWSRunOtherActions(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<NWSOtherAction> &actions,
                           F_ObjHandleT targetDoc, F_ObjHandleT matched, IntT reportOther, F_ObjHandleT *newTarget,
                           NWSAfterOtherAction after) {
    *newTarget = 0;
    // With a missing input, or a match that has lost its content, nothing runs and nothing is
    // counted.
    if (!scriptsDoc || !group || !targetDoc || !matched || !om_ElementHasContent(targetDoc, matched)) return 0;
    // Held as a pointer so that the after callback can swap in a freshly read list.
    const std::vector<NWSOtherAction> *records = &actions;
    std::vector<IntT> errors;
    F_ObjHandleT target = targetDoc;
    for (size_t i = 0; records && i < records->size(); ++i) {
        const NWSOtherAction &r = (*records)[i];
        const F_ObjHandleT b = r.elem;
        // A target closed by an earlier action is dropped, so the next action records NoTarget
        // instead of using a stale handle.
        if (target && !om_DocIsOpen(target) && !om_BookIsOpen(target)) target = 0;
        ActionContext a;
        a.scriptsDoc = scriptsDoc;
        a.rec = &r;
        // V is evaluated before each action, against the target as it stands then, so an earlier
        // Set_active_file changes what later values see.
        a.value = r.first ? om_NWSValueOf(r.firstValue, scriptsDoc, target, matched, reportOther) : std::string();
        a.target = target;
        a.matched = matched;
        a.report = reportOther;
        a.errors = &errors;
        a.newTarget = newTarget;
        FA_errno = 0;
        // The target before the action, for the callback to tell whether the scripts document was
        // acted on.
        const F_ObjHandleT actedOn = target;
        PerformOtherAction(a, target);
        // A host error left set by an action adds HostFailed; most actions clear FA_errno
        // themselves before returning.
        if (FA_errno != 0) errors.push_back(NWResult::HostFailed);
        // Each action first counts as a success, and the count is taken back for each error after
        // the loop.
        ++NodeWizardRun.otherSuccesses;
        // An action on the scripts document: what follows is read as the document now holds it.
        size_t place = 0;
        // When the callback returns true, records and place may have been replaced, and the loop
        // goes on with the record after place.
        if (after(actedOn, b, &records, &place)) i = place;
        om_PollUserCancel();  // a confirmed cancel sets CancelFlag
        if (CancelFlag) break;
        // The match lives in the document it was found in, whatever the target has become.
        if (!om_ElementHasContent(targetDoc, matched)) break;
    }
    // Each error raises the failure count and takes back one success, never below zero. For
    // example, three actions with one error raise otherSuccesses by two.
    for (IntT code : errors) {
        ++NodeWizardQuery.otherFailures;
        if (NodeWizardRun.otherSuccesses > 0) --NodeWizardRun.otherSuccesses;
        // Errors are reported at the match in the document it was found in, not at the current
        // target.
        if (reportOther == 1) om_NWReportActionError(targetDoc, matched, "", code, NWReportKind::Other);
    }
    // The result is always 0. Results reach the caller only through the counters, the reports and
    // *newTarget.
    return 0;
}
