// Values and operations of Node Wizard Scripts: operation codes, the string operations and the
// integer expression evaluator.
#include "nodewizard/script_values.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/host/element_text.h"
#include "lib/state/nodewizard.h"
#include "nodewizard/clipboard.h"
#include "nodewizard/error_report.h"
#include "nodewizard/scripts_doc.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/search.h"
#include "xpath/xpath.h"

namespace {

// Pairs an operation element's tag with its operation code; om_NWSOperationCodeOfName scans these
// rows in order.
struct OperationName {
    const char *tag;
    IntT code;
};

// The operation vocabulary, one row per operation element.
constexpr OperationName kOperations[] = {
    {"Str_op_add_strings", kNWSOpAddStrings},
    {"Str_op_trunc_by_chars", kNWSOpTruncByChars},
    {"Str_op_trunc_by_index", kNWSOpTruncByIndex},
    {"Str_op_rtrunc_by_index", kNWSOpRTruncByIndex},
    {"Str_op_replace", kNWSOpReplace},
    {"Str_op_reverse", kNWSOpReverse},
    {"Str_op_get_length", kNWSOpGetLength},
    {"Str_op_substring", kNWSOpSubstring},
    {"Str_op_index_of", kNWSOpIndexOf},
    {"Num_op_calculate_int_exp", kNWSOpCalculateIntExp},
};

// A leading decimal integer of the text (blanks skipped, optional sign, 0 when none).
IntT LeadingInt(const std::string &s) { return F_StrAlphaToInt(s.c_str()); }

// The number of characters of the text (UTF-8 characters when valid, else bytes).
IntT CharCount(const std::string &s) { return om_StrCharCount(s.c_str()); }

// The first n characters of the text (n within 0 and the character count).
std::string FirstChars(const std::string &s, IntT n) {
    // The character-boundary table turns a character count into a byte offset, so a multi-byte
    // character is never split; the callers keep n inside the table.
    std::vector<size_t> bounds = qv::CharBounds(s);
    return s.substr(0, bounds[static_cast<size_t>(n)]);
}

// The text without its first n characters (n within 0 and the character count).
std::string AfterChars(const std::string &s, IntT n) {
    std::vector<size_t> bounds = qv::CharBounds(s);
    return s.substr(bounds[static_cast<size_t>(n)]);
}

// 1 (exact) when the fourth operand asks for an exact search, else 0 (ignoring case).
IntT CaseFlagOf(const std::string &op4) {
    // "yes" or "Y" gives 1 and so does exactly "1"; "No", "", or "10" give 0.
    return (!op4.empty() && (op4[0] == 'y' || op4[0] == 'Y')) || op4 == "1" ? 1 : 0;
}

}  // namespace

// The tag is matched without regard to case, so "STR_OP_REVERSE" finds kNWSOpReverse; a tag
// matching no row gives kNWSOpUnknown.
IntT om_NWSOperationCodeOfName(const std::string &name) {
    for (const OperationName &op : kOperations) {
        if (om_StrEqualCI(op.tag, name.c_str())) return op.code;
    }
    return kNWSOpUnknown;
}

// An element's tag takes precedence; the name text is used only when no element is given.
IntT om_NWSOperationCode(F_ObjHandleT scriptsDoc, F_ObjHandleT elem, ConStringT name) {
    if (elem) return om_NWSOperationCodeOfName(om_ElementTag(scriptsDoc, elem, 0));
    return om_NWSOperationCodeOfName(std::string(qv::View(name)));
}

// operands[0] is the text worked on. The return is 0 when result was set and UnknownOperation
// otherwise, in which case result is left unchanged.
IntT om_NWSStringOperation(IntT code, const std::string operands[4], std::string *result) {
    const std::string &text = operands[0];
    switch (code) {
    case kNWSOpAddStrings:
        *result = text + operands[1] + operands[2] + operands[3];
        return 0;
    case kNWSOpTruncByChars: {
        // Drops n characters from the end: "abcdef" with n 2 has count 6 and keeps the first 4,
        // "abcd". n 0 keeps the whole text, while n of 6 or more, or a negative n, gives an empty
        // string.
        IntT n = LeadingInt(operands[1]), count = CharCount(text);
        *result = (n < 0 || n >= count) ? std::string() : FirstChars(text, count - n);
        return 0;
    }
    case kNWSOpTruncByIndex: {
        // Keeps the first n characters: "abcdef" with n 3 gives "abc". n of 0 or less gives an
        // empty string, and n of 6 or more gives the whole text.
        IntT n = LeadingInt(operands[1]), count = CharCount(text);
        *result = n <= 0 ? std::string() : n >= count ? text : FirstChars(text, n);
        return 0;
    }
    case kNWSOpRTruncByIndex: {
        // Drops the first n characters: "abcdef" with n 2 gives "cdef". n of 0 or less keeps the
        // whole text, and n of 6 or more gives an empty string.
        IntT n = LeadingInt(operands[1]), count = CharCount(text);
        *result = n <= 0 ? text : n >= count ? std::string() : AfterChars(text, n);
        return 0;
    }
    case kNWSOpReplace: {
        // The replacement works on a heap string copy, which is freed once its text has been
        // copied into result.
        StringT s = om_StrCopy(text.c_str());
        om_StrReplaceAll(&s, operands[1].c_str(), operands[2].c_str(), CaseFlagOf(operands[3]));
        *result = qv::View(s);
        om_StrFree(&s);
        return 0;
    }
    case kNWSOpReverse: {
        // The reversal works on a heap string copy, which is freed after its text is copied into
        // result.
        StringT s = om_StrCopy(text.c_str());
        om_StrReverseChars(&s);
        *result = qv::View(s);
        om_StrFree(&s);
        return 0;
    }
    case kNWSOpGetLength:
        *result = std::to_string(CharCount(text));
        return 0;
    case kNWSOpSubstring: {
        // Unlike the truncations, the substring counts bytes, from start inclusive to end
        // exclusive: "abcdef" with 1 and 4 gives "bcd". An end of 99 is clamped to 6, giving
        // "bcdef". An end at or before start, a negative bound, or a start at or past the size
        // gives an empty string.
        IntT start = LeadingInt(operands[1]), end = LeadingInt(operands[2]);
        IntT size = static_cast<IntT>(std::min<size_t>(text.size(), std::numeric_limits<IntT>::max()));
        if (start < 0 || end < 0 || end <= start || start >= size) {
            *result = std::string();
        } else {
            if (end > size) end = size;
            *result = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        }
        return 0;
    }
    case kNWSOpIndexOf:
        *result = std::to_string(om_StrIndexOf(text.c_str(), operands[1].c_str(), LeadingInt(operands[2]),
                                               CaseFlagOf(operands[3])));
        return 0;
    default:
        return NWSError::UnknownOperation;
    }
}

// The text is split at each single blank and evaluated strictly left to right, with no precedence:
// "2 + 3 * 4" gives 20, not 14. Two blanks in a row leave an empty token, which counts as the
// number 0 under the pending operator.
IntT om_EvalIntExpression(ConStringT text, IntT parametersFlag) {
    std::string_view all = qv::View(text);
    std::vector<std::string> tokens;
    size_t from = 0;
    for (;;) {
        size_t blank = all.find(' ', from);
        tokens.emplace_back(qv::TrimBlanks(all.substr(from, blank == std::string_view::npos ? all.npos : blank - from)));
        if (blank == std::string_view::npos) break;
        from = blank + 1;
    }
    // A trailing blank leaves one empty last token, which is dropped here.
    if (!tokens.empty() && tokens.back().empty()) tokens.pop_back();

    // 32-bit signed arithmetic that wraps: computed on unsigned values.
    uint32_t result = 0;
    // Starting with '+' adds the first number to 0. An operator stays pending until the next one,
    // so "10 - 3 2" gives 5.
    char pending = '+';
    for (std::string &token : tokens) {
        // A parameter's value stands in its token's place first: an operator there is an operator.
        if (parametersFlag == 1 && !token.empty() && token[0] == '$') token = om_XPathGetParameter(token);
        if (token == "+" || token == "-" || token == "*" || token == "/") {
            pending = token[0];
            continue;
        }
        // A token with no leading number counts as 0, and "12abc" counts as 12. Working on
        // uint32_t makes overflow of + - * wrap, where signed arithmetic would be undefined.
        uint32_t number = static_cast<uint32_t>(LeadingInt(token));
        switch (pending) {
        case '+': result += number; break;
        case '-': result -= number; break;
        case '*': result *= number; break;
        // Division is signed and truncates toward zero, so 7 / -2 gives -3. Division by zero gives
        // 0, and the minimum int32_t divided by -1 keeps the minimum instead of overflowing.
        case '/': {
            int32_t a = static_cast<int32_t>(result), b = static_cast<int32_t>(number);
            if (b == 0) result = 0;
            else if (a == std::numeric_limits<int32_t>::min() && b == -1) result = static_cast<uint32_t>(a);
            else result = static_cast<uint32_t>(a / b);
            break;
        }
        }
    }
    // The wrapped 32-bit pattern is returned as the signed result, so 4294967295 comes back as -1.
    return static_cast<IntT>(result);
}

// ---- values and operation groups over the scripts document ----

namespace {

// Value-source texts are read cut to this many characters.
constexpr IntT kValueChars = 254;
// Operand texts are read cut to this many characters.
constexpr IntT kOperandChars = 2056;
// Result names are read cut to this many characters.
constexpr IntT kResultChars = 255;
// An element's own text, standing in for a missing value source, is read cut to this many
// characters.
constexpr IntT kOwnTextChars = 255;

// The text is copied to a heap string, unescaped in place, copied out, and the heap copy freed.
std::string Unescaped(const std::string &text) {
    StringT s = om_StrCopy(text.c_str());
    om_StrUnescape(&s);
    std::string out(qv::View(s));
    om_StrFree(&s);
    return out;
}

// The text of a "$name" operand: the parameter's value (the undefined-parameter text when it has
// none); any other text as it stands.
std::string WithParameter(const std::string &text) {
    // The whole "$name" text is passed to the lookup.
    return !text.empty() && text[0] == '$' ? om_XPathGetParameter(text) : text;
}

// The value of an XPath_search: the first match from the matched node. An expression that does
// not compile goes to the XPath error report only when reporting, and gives its text as the value:
// the compiler's cancel flag is not the run's.
std::string SearchValue(F_ObjHandleT scriptsDoc, const NWSValue &source, F_ObjHandleT targetDoc,
                        F_ObjHandleT matchedNode, IntT report) {
    // Compiling may set CancelFlag and may use the clipboard, so both are saved first and restored
    // afterwards.
    const IntT cancel = CancelFlag;
    F_ApiSaveClipboard();
    IntT sequence = om_XPathCompile(source.text, report == 1 ? 1 : 0);
    F_ApiRestoreClipboard();
    CancelFlag = cancel;
    // A sequence number outside 1 to XPathLastSequenceNumber means the compile failed, and the
    // value is then kNWSXPathParsingError.
    if (sequence > XPathLastSequenceNumber || sequence <= 0) return kNWSXPathParsingError;
    om_XPathResetSequence(sequence, 1);
    if (NodeWizardOptions.parametersInXPath == 1) {
        // Each undefined parameter produces its own report entry, all of them placed at the source
        // element.
        std::vector<std::string> undefined = om_XPathSubstituteParameters(sequence);
        if (report == 1)
            for (size_t i = 0; i < undefined.size(); ++i)
                om_NWReportActionError(scriptsDoc, source.elem, "", NWSError::UndefinedParameter, NWReportKind::Other);
    }
    F_ObjHandleT foundDoc = 0;
    IntT attr = -1;
    // The search starts from the matched node. An attr of 0 or more means the match is that
    // attribute of found, and a foundDoc still 0 means the target document.
    F_ObjHandleT found = om_FindNextNodeWithXpath(targetDoc, sequence, matchedNode, 0, &foundDoc, &attr);
    if (!found) return std::string();
    if (!foundDoc) foundDoc = targetDoc;
    if (attr >= 0) {
        std::string value;
        // A failed attribute read gives an empty value.
        return om_AttrGetValueAt(foundDoc, found, attr, &value) < 0 ? std::string() : value;
    }
    // An element match gives its first paragraph, cut to XPathLimits.maxLength characters.
    return om_NWSFirstPgf(foundDoc, found, XPathLimits.maxLength);
}

// Applies the collected errors of one operation group: counted, and reported at the group when
// other errors are reported.
void ApplyGroupErrors(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<IntT> &errors) {
    // RunOperationGroup counted every operation as a success in advance. Each error therefore adds
    // a failure and takes back one success, never taking the success count below 0.
    for (IntT code : errors) {
        ++NodeWizardQuery.otherFailures;
        if (NodeWizardRun.otherSuccesses > 0) --NodeWizardRun.otherSuccesses;
        if (NodeWizardOptions.reportOtherErrors == 1)
            om_NWReportActionError(scriptsDoc, group, "", code, NWReportKind::Other);
    }
}

// The sentinel is the text a parameter lookup gives for an undefined parameter.
bool AnyUndefined(const std::string operands[4]) {
    for (int i = 0; i < 4; ++i)
        if (operands[i] == UndefinedParamSentinel) return true;
    return false;
}

// Runs the operations of a group; stringOps chooses the string or the numeric kind.
void RunOperationGroup(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<NWSOperationRecord> &ops,
                       F_ObjHandleT targetDoc, F_ObjHandleT matchedNode, bool stringOps) {
    // With any of the four handles zero, nothing runs and nothing is counted.
    if (!scriptsDoc || !group || !targetDoc || !matchedNode) return;
    std::vector<IntT> errors;
    for (const NWSOperationRecord &op : ops) {
        std::string operands[4], resultName;
        // Only string operations have their operands unescaped.
        om_NWSReadOperands(op, operands, &resultName, stringOps ? 1 : 0);
        // The success is counted before the outcome is known; ApplyGroupErrors takes it back for
        // each error collected.
        ++NodeWizardRun.otherSuccesses;
        // An undefined operand leaves the result parameter unset.
        if (AnyUndefined(operands)) {
            errors.push_back(NWSError::MissingResultOrOperand);
        } else if (stringOps) {
            std::string value;
            if (om_NWSStringOperation(op.code, operands, &value) == 0)
                om_XPathSetParameter(resultName, value);
            else
                errors.push_back(NWSError::UnknownOperation);
        } else if (op.code == kNWSOpCalculateIntExp) {
            om_XPathSetParameter(resultName, std::to_string(om_EvalIntExpression(operands[0].c_str(), 1)));
        } else {
            errors.push_back(NWSError::UnknownOperation);
        }
        // A cancel skips the remaining operations, but the errors collected so far are still
        // applied below.
        om_PollUserCancel();  // a confirmed cancel sets CancelFlag
        if (CancelFlag) break;
    }
    ApplyGroupErrors(scriptsDoc, group, errors);
}

}  // namespace

// The first child with a known tag decides the source, and later children are ignored. With no
// known child, the value stays default-constructed, and om_NWSValueOf gives kNWSInvalidSetup for
// it.
NWSValue om_NWSReadValue(F_ObjHandleT scriptsDoc, F_ObjHandleT valueElem) {
    NWSValue v;
    if (!scriptsDoc || !valueElem) return v;
    for (F_ObjHandleT c = F_ApiGetId(scriptsDoc, valueElem, FP_FirstChildElement); c;
         c = F_ApiGetId(scriptsDoc, c, FP_NextSiblingElement)) {
        std::string tag = om_ElementTag(scriptsDoc, c, 0);
        if (om_StrEqualCI(tag.c_str(), "Static_value"))
            v.source = NWSValueSource::Static;
        else if (om_StrEqualCI(tag.c_str(), "Current_clipboard"))
            v.source = NWSValueSource::Clipboard;
        else if (om_StrEqualCI(tag.c_str(), "Parameter_value"))
            v.source = NWSValueSource::Parameter;
        else if (om_StrEqualCI(tag.c_str(), "XPath_search"))
            v.source = NWSValueSource::XPathSearch;
        else
            continue;
        // Static text is unescaped now, while clipboard values carry no text and are read when
        // used. Parameter and XPath texts are kept as written, cut to 254 characters.
        v.elem = c;
        if (v.source == NWSValueSource::Static)
            v.text = Unescaped(om_NWSFirstPgf(scriptsDoc, c, kValueChars));
        else if (v.source != NWSValueSource::Clipboard)
            v.text = om_NWSFirstPgf(scriptsDoc, c, kValueChars);
        break;
    }
    return v;
}

// The element's own text is read as well, so that om_NWSOperandOf can fall back to it when no
// value source is found.
NWSOperand om_NWSReadOperand(F_ObjHandleT scriptsDoc, F_ObjHandleT elem) {
    NWSOperand operand;
    operand.value = om_NWSReadValue(scriptsDoc, elem);
    operand.ownText = om_NWSFirstPgf(scriptsDoc, elem, kOwnTextChars);
    return operand;
}

// Apart from a static text, every source is evaluated at the time of the call: the clipboard is
// read again and parameters are looked up anew. An undefined parameter gives an empty value,
// reported only when report is 1.
std::string om_NWSValueOf(const NWSValue &value, F_ObjHandleT scriptsDoc, F_ObjHandleT targetDoc,
                          F_ObjHandleT matchedNode, IntT report) {
    switch (value.source) {
    case NWSValueSource::Static:
        return value.text;
    case NWSValueSource::Clipboard: {
        StringT text = om_NWReadScratchPad(scriptsDoc, 0, 1);
        std::string out(qv::View(text));
        om_StrFree(&text);
        return out;
    }
    case NWSValueSource::Parameter: {
        std::string v = om_XPathGetParameter(value.text);
        if (v != UndefinedParamSentinel) return v;
        if (report == 1)
            om_NWReportActionError(scriptsDoc, value.elem, "", NWSError::UndefinedParameter, NWReportKind::Other);
        return std::string();
    }
    case NWSValueSource::XPathSearch:
        return SearchValue(scriptsDoc, value, targetDoc, matchedNode, report);
    case NWSValueSource::None:
        break;
    }
    return kNWSInvalidSetup;
}

std::string om_NWSOperandOf(const NWSOperand &operand, F_ObjHandleT scriptsDoc, F_ObjHandleT targetDoc,
                            F_ObjHandleT matchedNode, IntT report) {
    std::string value = om_NWSValueOf(operand.value, scriptsDoc, targetDoc, matchedNode, report);
    // An operand without a value-source child uses its own text, so a plain Arg1 text serves as a
    // static value.
    if (value == kNWSInvalidSetup) return operand.ownText;
    return value;
}

// The value element is read again on every call before being evaluated.
std::string om_NWSResolveValue(F_ObjHandleT scriptsDoc, F_ObjHandleT valueElem, F_ObjHandleT targetDoc,
                               F_ObjHandleT matchedNode, IntT report) {
    return om_NWSValueOf(om_NWSReadValue(scriptsDoc, valueElem), scriptsDoc, targetDoc, matchedNode, report);
}

// elem is set even when it is zero. A Math_expression fills operand 0 and is marked as not coming
// from an Arg element, so om_NWSReadOperands leaves its text for the evaluator's own parameter
// handling. A repeated child overwrites the earlier one.
NWSOperationRecord om_NWSReadOperation(F_ObjHandleT scriptsDoc, F_ObjHandleT opElem) {
    NWSOperationRecord op;
    op.elem = opElem;
    if (!opElem) return op;
    op.code = om_NWSOperationCode(scriptsDoc, opElem, nullptr);
    for (F_ObjHandleT c = F_ApiGetId(scriptsDoc, opElem, FP_FirstChildElement); c;
         c = F_ApiGetId(scriptsDoc, c, FP_NextSiblingElement)) {
        std::string tag = om_ElementTag(scriptsDoc, c, 0);
        if (om_StrEqualCI(tag.c_str(), "Math_expression")) {
            op.operands[0] = om_NWSFirstPgf(scriptsDoc, c, kOperandChars);
            op.fromArg[0] = false;
        } else if (om_StrEqualCI(tag.c_str(), "Result")) {
            // Result names are trimmed of blanks, while operands keep theirs.
            op.resultName = qv::TrimBlanks(om_NWSFirstPgf(scriptsDoc, c, kResultChars));
        } else {
            static const char *const kArgs[] = {"Arg1", "Arg2", "Arg3", "Arg4"};
            for (int i = 0; i < 4; ++i) {
                if (!om_StrEqualCI(tag.c_str(), kArgs[i])) continue;
                op.operands[i] = om_NWSFirstPgf(scriptsDoc, c, kOperandChars);
                op.fromArg[i] = true;
            }
        }
    }
    return op;
}

void om_NWSReadOperands(const NWSOperationRecord &op, std::string operands[4], std::string *resultName, IntT unescape) {
    // Only operands from Arg elements have a leading "$" replaced by the parameter's value; an
    // undefined one becomes the sentinel.
    for (int i = 0; i < 4; ++i) operands[i] = op.fromArg[i] ? WithParameter(op.operands[i]) : op.operands[i];
    *resultName = op.resultName;
    // The sentinel is not unescaped, so AnyUndefined can still recognize it afterwards.
    if (unescape == 1)
        for (int i = 0; i < 4; ++i)
            if (operands[i] != UndefinedParamSentinel) operands[i] = Unescaped(operands[i]);
}

// The operation records must already have been read, for example by om_NWSReadOperation. Each
// result goes to the parameter named by its Result element.
void om_NWSRunStringOps(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<NWSOperationRecord> &ops,
                        F_ObjHandleT targetDoc, F_ObjHandleT matchedNode) {
    RunOperationGroup(scriptsDoc, group, ops, targetDoc, matchedNode, true);
}

// Only kNWSOpCalculateIntExp records produce a result; any other code counts as an
// unknown-operation error of the group.
void om_NWSRunNumericOps(F_ObjHandleT scriptsDoc, F_ObjHandleT group, const std::vector<NWSOperationRecord> &ops,
                         F_ObjHandleT targetDoc, F_ObjHandleT matchedNode) {
    RunOperationGroup(scriptsDoc, group, ops, targetDoc, matchedNode, false);
}
