// Translation through real language files: the shipped English general strings file (every
// message id the plug-in uses is in it, texts with several lines come back whole), and a second
// language built from the shipped template, saved into the extra folder and switched to.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "client.h"
#include "fdk.h"
#include "lib/dialogs/language_choice.h"
#include "lib/dialogs/msgbox.h"
#include "lib/host/docio.h"
#include "lib/host/element_edit.h"
#include "lib/host/tables.h"
#include "lib/host/hostui.h"
#include "lib/host/pgftext.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"
#include "lib/translation/lang.h"
#include "lib/translation/langfiles.h"
#include "model.h"
#include "paths.h"
#include "lib/globals.h"
#include "lib/shell_records.h"
#include "transcript.h"
#include "user.h"
#include "xpath/xpath.h"

namespace fs = std::filesystem;

namespace {

// Every message id the plug-in's parts show (kept here, not read from anywhere else).
const char *const kMessageIds[] = {
    "QVRN_GEN_MSG_1", "QVRN_GEN_MSG_2", "QVRN_GEN_MSG_3", "QVRN_GEN_MSG_4", "QVRN_GEN_MSG_5", "QVRN_GEN_MSG_6",
    "QVRN_GEN_MSG_7", "QVRN_GEN_MSG_8", "QVRN_GEN_MSG_9", "QVRN_GEN_MSG_10", "QVRN_GEN_MSG_11", "QVRN_GEN_MSG_12",
    "QVRN_GEN_MSG_13", "QVRN_GEN_MSG_14", "QVRN_GEN_MSG_15", "QVRN_GEN_MSG_16", "QVRN_GEN_MSG_17", "QVRN_GEN_MSG_18",
    "CM_GEN_MSG_1", "CM_GEN_MSG_2", "CM_GEN_MSG_3", "CM_GEN_MSG_4", "CM_GEN_MSG_5", "CM_GEN_MSG_6", "CM_GEN_MSG_7",
    "CM_GEN_MSG_8", "CM_GEN_MSG_9", "CM_GEN_MSG_10", "CM_GEN_MSG_11", "CM_GEN_MSG_12", "CM_GEN_MSG_13",
    "CM_GEN_MSG_14",
    "NW_GEN_MSG_1", "NW_GEN_MSG_4", "NW_GEN_MSG_5", "NW_GEN_MSG_11", "NW_GEN_MSG_12", "NW_GEN_MSG_13",
    "NW_GEN_MSG_14", "NW_GEN_MSG_16", "NW_GEN_MSG_17", "NW_GEN_MSG_18", "NW_GEN_MSG_25", "NW_GEN_MSG_26",
    "NW_GEN_MSG_27", "NW_GEN_MSG_28", "NW_GEN_MSG_30", "NW_RPT_MSG_1",
    "NW_HELP_HEADER", "NW_HELP_ERROR", "NW_HELP_ELEM_ACT_RETAG", "NW_HELP_ELEM_ACT_WRAP",
    "NW_HELP_ELEM_ACT_WRAP_CONTENTS", "NW_HELP_ELEM_ACT_UNWRAP", "NW_HELP_ELEM_ACT_PROMOTE",
    "NW_HELP_ELEM_ACT_DEMOTE", "NW_HELP_ELEM_ACT_DELETE", "NW_HELP_ELEM_ACT_DELETE_CONTENT",
    "NW_HELP_ELEM_ACT_ASSIGN_COND", "NW_HELP_ELEM_ACT_PASTE_OVER_ELEM", "NW_HELP_ELEM_ACT_MOVE_UP",
    "NW_HELP_ELEM_ACT_MOVE_DOWN", "NW_HELP_ELEM_ACT_PASTE_OVER_CONTS", "NW_HELP_ELEM_ACT_PASTE_AT_BEGINNING",
    "NW_HELP_ELEM_ACT_PASTE_AT_END", "NW_HELP_ELEM_ACT_PASTE_BEFORE", "NW_HELP_ELEM_ACT_PASTE_AFTER",
    "NW_HELP_ELEM_ACT_INSERT_ELEM_BEFORE", "NW_HELP_ELEM_ACT_INSERT_ELEM_AFTER",
    "NW_HELP_ELEM_ACT_INSERT_FIRST_CHILD", "NW_HELP_ELEM_ACT_INSERT_LAST_CHILD", "NW_HELP_ATTR_ACT_ADD",
    "NW_HELP_ATTR_ACT_REMOVE", "NW_HELP_ATTR_ACT_REPLACE", "NW_HELP_ATTR_ACT_DELETE",
    "NW_HELP_ATTR_ACT_MOVE_VAL_TO_ELEM", "NW_HELP_ATTR_ACT_COPY_VAL_TO_ELEM", "NW_HELP_ATTR_ACT_MOVE_ELEM_TO_VAL",
    "NW_HELP_ATTR_ACT_COPY_ELEM_TO_VAL", "NW_HELP_ATTR_ACT_DELETE_INVALID_ATTR",
    "NW_HELP_ATTR_ACT_MOVE_VALS_TO_SPEC_ATTR", "NW_HELP_ATTR_ACT_COPY_VALS_TO_SPEC_ATTR",
    "NW_HELP_ATTR_ACT_MOVE_VALS_FROM_SPEC_ATTR", "NW_HELP_ATTR_ACT_COPY_VALS_FROM_SPEC_ATTR",
    "NW_HELP_ATTR_ACT_SWAP_VALS_WITH_SPEC_ATTR", "NW_HELP_ATTR_ACT_SEARCH_REPLACE_STRING",
    "NW_HELP_ATTR_ACT_SET_UNIQUE_ID",
    "NWA_ERR_MSG_1", "NWA_ERR_MSG_2", "NWA_ERR_MSG_3", "NWA_ERR_MSG_4", "NWA_ERR_MSG_5", "NWA_ERR_MSG_6",
    "NWA_ERR_MSG_7", "NWA_ERR_MSG_8", "NWA_ERR_MSG_9", "NWA_ERR_MSG_10", "NWA_ERR_MSG_11", "NWA_ERR_MSG_13",
    "NWA_ERR_MSG_14", "NWA_ERR_MSG_15", "NWA_ERR_MSG_16", "NWA_ERR_MSG_17", "NWA_ERR_MSG_18", "NWA_ERR_MSG_19",
    "NWA_ERR_MSG_20", "NWA_ERR_MSG_21", "NWA_ERR_MSG_22", "NWA_ERR_MSG_23", "NWA_ERR_MSG_24", "NWA_ERR_MSG_25",
    "NWA_ERR_MSG_26", "NWA_ERR_MSG_27", "NWA_ERR_MSG_28", "NWA_ERR_MSG_29", "NWA_ERR_MSG_30", "NWA_ERR_MSG_31",
    "NWA_ERR_MSG_32", "NWA_ERR_MSG_33", "NWA_ERR_MSG_34", "NWA_ERR_MSG_35", "NWA_ERR_MSG_36", "NWA_ERR_MSG_37",
    "NWA_ERR_MSG_38", "NWA_ERR_MSG_39", "NWA_ERR_MSG_40", "NWA_ERR_MSG_41", "NWA_ERR_MSG_42", "NWA_ERR_MSG_100", "NWA_ERR_MSG_101",
    "NWS_GEN_MSG_2", "NWS_GEN_MSG_3", "NWS_GEN_MSG_4", "NWS_GEN_MSG_5", "NWS_GEN_MSG_8", "NWS_GEN_MSG_9",
    "NWS_GEN_MSG_10", "NWS_GEN_MSG_11", "NWS_GEN_MSG_12", "NWS_GEN_MSG_13", "NWS_GEN_MSG_14", "NWS_GEN_MSG_15",
    "NWS_GEN_MSG_17", "NWS_GEN_MSG_18", "NWS_GEN_MSG_19", "NWS_GEN_MSG_20", "NWS_GEN_MSG_21", "NWS_GEN_MSG_22",
    "NWS_GEN_MSG_23", "NWS_GEN_MSG_24", "NWS_GEN_MSG_25", "NWS_GEN_MSG_26", "NWS_GEN_MSG_27", "NWS_GEN_MSG_28",
    "NWS_GEN_MSG_29", "NWS_GEN_MSG_30", "NWS_GEN_MSG_100", "NWS_GEN_MSG_101", "NWS_RPT_MSG_1", "NWS_RPT_MSG_2",
    "NWS_RPT_MSG_4", "NWS_RPT_MSG_5", "NWS_RPT_MSG_6", "NWS_RPT_MSG_7",
    "XPATH_GEN_ERR_1", "XPATH_GEN_ERR_2", "XPATH_GEN_ERR_3",
    "XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS", "XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS",
    "XPATH_ERR_BAD_ARG_AFTER_AXIS", "XPATH_ERR_BAD_ARG_AFTER_FUNCTION", "XPATH_ERR_BAD_ARG_AFTER_LITERAL",
    "XPATH_ERR_BAD_ARG_AFTER_NODE_NAME", "XPATH_ERR_BAD_ARG_AFTER_OPERATOR", "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END",
    "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START", "XPATH_ERR_BAD_ARG_AFTER_SLASH", "XPATH_ERR_BAD_LEFT_PARENTHESIS",
    "XPATH_ERR_BAD_PARENTHETICAL_PHRASE", "XPATH_ERR_COLON_IN_ELEMENT_NAME", "XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL",
    "XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE", "XPATH_ERR_EMPTY_PREDICATE",
    "XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS", "XPATH_ERR_ILLEGAL_BACKSLASH", "XPATH_ERR_MISPLACED_COMMA",
    "XPATH_ERR_MISPLACED_FUNCTION", "XPATH_ERR_MISPLACED_LITERAL", "XPATH_ERR_MISPLACED_PERIOD",
    "XPATH_ERR_MISPLACED_RIGHT_PAREN", "XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM", "XPATH_ERR_MISSING_NODE_TEST",
    "XPATH_ERR_MIXED_AND_AND_OR", "XPATH_ERR_MULTIPLE_OPERATORS", "XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS",
    "XPATH_ERR_NO_INITIAL_SLASH", "XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP", "XPATH_ERR_OPERATOR_IN_FUNC_TERM",
    "XPATH_ERR_PERCENT_IN_ELEMENT_NAME", "XPATH_ERR_SINGLE_SLASH_EXPRESSION", "XPATH_ERR_TOO_DAMNED_LONG",
    "XPATH_ERR_TOO_MANY_SLASHES", "XPATH_ERR_UNKNOWN_AXIS", "XPATH_ERR_UNKNOWN_FM_PROP",
    "XPATH_ERR_UNKNOWN_FUNCTION", "XPATH_ERR_UNTERMINATED_STRING_LITERAL",
};

// Registers a client under its own name with no callbacks, so it can be loaded in-process with any
// folder as the plug-in folder.
void ClientInit() {
    static F_ApiClientCallbacksT cb{"LanguageTester", nullptr, nullptr, nullptr, nullptr, nullptr};
    F_ApiRegisterClient(&cb);
}

class LanguageFiles : public ::testing::Test {
  protected:
    // Each test starts with a reset session, clients, user answers, transcript and language state,
    // with debug mode off and FA_errno cleared. The extra folder is named after the process id and
    // emptied before it is recreated. Language init then gets this folder as the place to look for
    // more language files, in Windows path form.
    void SetUp() override {
        host::ResetSession();
        host::ResetClients();
        host::ResetUser();
        host::ClearTranscript();
        qv::LangReset();
        PluginGlobals.debugMode = 0;
        FA_errno = 0;
        extra = fs::temp_directory_path() / ("qv_lang_" + std::to_string(::getpid()));
        fs::remove_all(extra);
        fs::create_directories(extra);
        // The plug-in's folder is the shipped defaults folder.
        host::LoadClientInProcess(ClientInit, QV_SOURCE_DIR "/defaults");
        om_LangInit("Quorvane", host::WindowsPath(extra.string()).c_str(), "English");
    }
    // Clears the language state before the clients, then deletes the extra folder with any
    // language files the test saved there.
    void TearDown() override {
        qv::LangReset();
        host::ResetUser();
        host::ResetClients();
        fs::remove_all(extra);
    }
    // Shown is true when any transcript line contains the text. Clear the transcript first so that
    // earlier output cannot match.
    bool Shown(const std::string &text) {
        for (const auto &l : host::TranscriptLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // A language file made from the shipped template: one table of (English, translation) rows
    // (an empty translation leaves its cell empty), saved into the extra folder under the name given.
    void MakeLanguageFile(const std::string &fileName, const std::string &tableName,
                          const std::vector<std::pair<std::string, std::string>> &rows) {
        F_ObjHandleT doc = om_LangOpenTemplate();
        // On failure FormatBuffer holds the reason, as the refusal test below checks.
        ASSERT_NE(0u, doc) << FormatBuffer;
        std::vector<std::string> english;
        for (const auto &r : rows) english.push_back(r.first);
        // The English texts go in as a strings list. om_LangAddRows makes one row per entry in a
        // table of the given name, and the list is freed as soon as the rows exist.
        F_StringsT list = qv::NewStrings(english);
        F_ObjHandleT table = om_LangAddRows(doc, 0, tableName.c_str(), &list);
        F_ApiDeallocateStrings(&list);
        ASSERT_NE(0u, table);
        for (const auto &r : rows) {
            // Each row is found again by its English text in column 1, so that column 2 can take
            // the translation.
            F_ObjHandleT row = om_TableFindRow(doc, table, 1, r.first.c_str(), 1, 1);
            ASSERT_NE(0u, row) << r.first;
            if (r.second.empty()) continue;  // the second cell stays empty
            F_ObjHandleT cell = qv::CellOf(doc, row, 2, 0, 0);
            ASSERT_NE(0u, om_CellSetText(doc, table, cell, 0, 0, r.second.c_str(), 0)) << r.first;
        }
        // The file is saved in Windows path form under the extra folder and closed. Later tests
        // switch languages by finding these files there.
        std::string path = host::WindowsPath((extra / fileName).string());
        ASSERT_NE(0u, om_DocSave(doc, path.c_str(), -1, 1, 0, 0));
        ASSERT_EQ(1, om_DocClose(doc, 0));
    }
    fs::path extra;
};

// Checks that the shipped English file has a row with non-empty text for every id in kMessageIds.
// It then checks that the file matches its tab-separated source, row for row and text for text.
TEST_F(LanguageFiles, ShippedGeneralStringsHoldEveryMessageId) {
    StringT path = om_LangFindFile("English", 1);
    ASSERT_STRNE("", path);
    F_ObjHandleT doc = om_DocOpen(path, 0, 0, 1, 1, 1, 1);
    F_ApiDeallocateString(&path);
    ASSERT_NE(0u, doc);
    F_ObjHandleT table = om_DocFindTable(doc, "General Strings", "", 0);
    ASSERT_NE(0u, table);
    for (const char *id : kMessageIds) {
        F_ObjHandleT row = om_TableFindRow(doc, table, 1, id, 1, 1);
        EXPECT_NE(0u, row) << id;
        // A missing row leaves text null; the row assertion above has already failed for that id.
        StringT text = row ? om_CellText(doc, row, 2, 0, 0, 1) : nullptr;
        EXPECT_STRNE("", qv::View(text).data()) << id;
        F_ApiDeallocateString(&text);
    }
    EXPECT_EQ(1, om_LangIsTemplate(doc));  // its table has the template's format

    // The shipped file is up to date with its source table (texts of several lines included).
    std::map<std::string, std::string> shipped;
    // Walks the table from its first row of that type along FP_NextRowInTbl until the handle is 0.
    // Column 2 is read joined, so texts of several paragraphs come back whole for comparison.
    for (F_ObjHandleT row = om_TableNthRowOfType(doc, table, 1, 1); row; row = F_ApiGetId(doc, row, FP_NextRowInTbl)) {
        StringT id = om_CellText(doc, row, 1, 0, 0, 0), text = om_CellTextJoined(doc, row, 2, 0, 0, 1, 0);
        shipped[qv::View(id).data()] = qv::View(text);
        F_ApiDeallocateString(&id);
        F_ApiDeallocateString(&text);
    }
    // Source lines are "id<TAB>text". Empty lines, lines starting with '#' and lines without a tab
    // are skipped.
    std::ifstream source(QV_SOURCE_DIR "/scripts/language/General_English.txt");
    size_t rows = 0;
    for (std::string line; std::getline(source, line);) {
        size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        std::string text;
        for (size_t i = tab + 1; i < line.size(); ++i) {
            // Only "\n" and "\\" are escapes: "a\nb" becomes a, newline, b. A backslash before any
            // other character is kept as it is.
            if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'n' || line[i + 1] == '\\')) {
                text += line[++i] == 'n' ? '\n' : '\\';
            } else {
                text += line[i];
            }
        }
        EXPECT_EQ(text, shipped[line.substr(0, tab)]) << line.substr(0, tab);
        ++rows;
    }
    // The count of source rows must equal the count of shipped rows, so the shipped table holds no
    // rows beyond the source.
    EXPECT_EQ(rows, shipped.size());
}

TEST_F(LanguageFiles, EnglishMessagesComeFromTheShippedFile) {
    EXPECT_EQ("Are you sure you want to cancel this operation?", qv::LangMessage("QVRN_GEN_MSG_11"));
    // A text of several paragraphs comes back with its line breaks; placeholders fill in.
    EXPECT_EQ("The preferences file could not be read, or it is empty:\n\nZ:\\p.ini\n\nDefault settings are in force.",
              qv::LangMessageFormatted("QVRN_GEN_MSG_9", {std::string("Z:\\p.ini")}));
    // The integer placeholder is filled with 3 in the text.
    EXPECT_EQ("Conditions were applied to 3 element(s).", qv::LangMessageFormatted("CM_GEN_MSG_7", {3LL}));
    // An unknown id gives MessagingErrorText followed by the id, not an empty string.
    EXPECT_EQ(std::string(MessagingErrorText) + "NW_GEN_MSG_99", qv::LangMessage("NW_GEN_MSG_99"));
    // Boxes carry the title line; the file was opened for the lookups only.
    al_ok2("NW_GEN_MSG_14");
    // The box writes its title line and the message text to the transcript.
    EXPECT_TRUE(Shown("--> Quorvane Message <--"));
    EXPECT_TRUE(Shown("No (more) matches were found."));
    // The strings file was opened only to look the texts up and is closed again; no document stays
    // open.
    EXPECT_EQ(0u, F_ApiGetId(0, 0, FP_FirstOpenDoc));
    // Labels need no file in English.
    EXPECT_EQ("Cancel", qv::LangTranslate("Quorvane - Node Wizard", "Cancel", false, 0));
}

// The French general file leaves NW_GEN_MSG_12 without a translation and has no row for
// QVRN_GEN_MSG_11.
TEST_F(LanguageFiles, SecondLanguageFromTheTemplate) {
    MakeLanguageFile("Quorvane_Strings_General_French.fm", "General Strings",
                     {{"QVRN_GEN_MSG_1", "--> Message de Quorvane <--"},
                      {"NW_GEN_MSG_14", "Aucune correspondance."},
                      {"NW_GEN_MSG_12", ""}});  // a row without a text is never taken
    MakeLanguageFile("Quorvane_Strings_Dialogs_French.fm", "Quorvane - Node Wizard", {{"Cancel", "Annuler"}});
    // Clears the output written while the language files were built, so Shown sees only what comes
    // next.
    host::ClearTranscript();

    // Only French is listed: the extra folder holds French files only, and English is not in the
    // list.
    F_StringsT languages = om_LangListLanguages();
    EXPECT_EQ(std::vector<std::string>{"French"}, qv::ReadStrings(&languages));
    F_ApiDeallocateStrings(&languages);
    // The switch accepts "french" in lowercase and returns the name as it was given.
    StringT switched = om_LangSwitch(0, "french", 1, 0);
    EXPECT_STREQ("french", switched);
    F_ApiDeallocateString(&switched);

    EXPECT_EQ("Aucune correspondance.", qv::LangMessage("NW_GEN_MSG_14"));
    // An empty translation cell does not fall back to English; the message names its id, like a
    // missing one.
    EXPECT_EQ(std::string(MessagingErrorText) + "NW_GEN_MSG_12", qv::LangMessage("NW_GEN_MSG_12"));
    EXPECT_EQ(std::string(MessagingErrorText) + "QVRN_GEN_MSG_11", qv::LangMessage("QVRN_GEN_MSG_11"));
    EXPECT_EQ("Annuler", qv::LangTranslate("Quorvane - Node Wizard", "Cancel", false, 0));
    // With the fourth argument true, a translated label maps back to its English text. A label
    // with no row, such as "OK", comes back unchanged.
    EXPECT_EQ("Cancel", qv::LangTranslate("Quorvane - Node Wizard", "Annuler", true, 0));
    EXPECT_EQ("OK", qv::LangTranslate("Quorvane - Node Wizard", "OK", false, 0));
    al_ok2("NW_GEN_MSG_14");
    // The title line also comes from the French file, followed by a blank line and the message.
    EXPECT_TRUE(Shown("--> Message de Quorvane <--\n\nAucune correspondance."));
    // Back to English: the shipped file answers again.
    switched = om_LangSwitch(0, "English", 1, 0);
    F_ApiDeallocateString(&switched);
    EXPECT_EQ("No (more) matches were found.", qv::LangMessage("NW_GEN_MSG_14"));
}

// The strings file is read as it stands when each message is looked up: a rewritten file is seen
// at once. A document opened from that file, with an edit not yet saved, takes the place of the
// file.
TEST_F(LanguageFiles, MessagesReadTheStringsFileAsItIsNow) {
    const std::string file = "Quorvane_Strings_General_French.fm";
    MakeLanguageFile(file, "General Strings", {{"NW_GEN_MSG_14", "Aucune."}, {"NW_GEN_MSG_12", "Une."}});
    MakeLanguageFile("Quorvane_Strings_Dialogs_French.fm", "Quorvane - Node Wizard", {{"Cancel", "Annuler"}});
    StringT switched = om_LangSwitch(0, "French", 1, 0);
    F_ApiDeallocateString(&switched);
    EXPECT_EQ("Aucune.", qv::LangMessage("NW_GEN_MSG_14"));
    // The file changes after a message was read from it: the next message comes from the new file.
    MakeLanguageFile(file, "General Strings",
                     {{"NW_GEN_MSG_14", "Aucune."}, {"NW_GEN_MSG_12", "Une seule."}, {"QVRN_GEN_MSG_11", "Annuler ?"}});
    // "Une seule." comes from the rewritten file, although a message was already read from its
    // earlier content.
    EXPECT_EQ("Une seule.", qv::LangMessage("NW_GEN_MSG_12"));
    // Open as a document with an edit not saved: the document answers, not the file.
    std::string path = host::WindowsPath((extra / file).string());
    F_ObjHandleT doc = om_DocOpen(path.c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_NE(0u, doc);
    F_ObjHandleT table = om_DocFindTable(doc, "General Strings", "", 0);
    F_ObjHandleT row = om_TableFindRow(doc, table, 1, "QVRN_GEN_MSG_11", 1, 1);
    ASSERT_NE(0u, row);
    ASSERT_NE(0u, om_CellSetText(doc, table, qv::CellOf(doc, row, 2, 0, 0), 0, 0, "Vraiment annuler ?", 0));
    // The unsaved edit in the open document is returned, not the text saved in the file.
    EXPECT_EQ("Vraiment annuler ?", qv::LangMessage("QVRN_GEN_MSG_11"));
    om_DocClose(doc, 0);
}

// Reloads the client with the empty extra folder as the plug-in folder and starts the language
// state again, so no general strings file can be found.
TEST_F(LanguageFiles, WithoutTheGeneralStringsFileEveryMessageNamesItsId) {
    host::ResetClients();
    host::LoadClientInProcess(ClientInit, extra.string());  // a plug-in folder without language files
    qv::LangReset();
    om_LangInit("Quorvane", host::WindowsPath(extra.string()).c_str(), "English");
    const std::string error = MessagingErrorText;
    EXPECT_EQ(error + "NW_GEN_MSG_14", qv::LangMessage("NW_GEN_MSG_14"));
    // The XPath error report's messages too: no built-in English in their place.
    const char *id = om_XPathErrorMessageId(XPATH_ERR_UNKNOWN_FM_PROP);
    ASSERT_STRNE("", id);
    EXPECT_EQ(error + id, om_XPathErrorMessage(XPATH_ERR_UNKNOWN_FM_PROP));
    // The report entry for this expression ends with the message line, which also has only the
    // error prefix and the id.
    std::vector<XPathReportLine> entry = om_XPathReportEntry("fmprop::Nonsense", 8, XPATH_ERR_UNKNOWN_FM_PROP);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(error + id, entry.back().text);
    // The English text passed in is not used when the file is missing: the id with the error
    // prefix comes back.
    EXPECT_EQ(error + "XPATH_GEN_ERR_1", om_XPathMessage("XPATH_GEN_ERR_1", "The XPath error report could not be opened."));
}

TEST_F(LanguageFiles, TemplateMissingOrWithoutItsTableIsRefused) {
    // The plug-in folder becomes the empty extra folder, so no template can be found there.
    host::ResetClients();
    host::LoadClientInProcess(ClientInit, extra.string());
    // FormatBuffer is cleared so that the search below finds only the text from this refusal.
    FormatBuffer.clear();
    EXPECT_EQ(0u, om_LangOpenTemplate());
    EXPECT_NE(std::string::npos, FormatBuffer.find("unable to locate the template"));
    // A document without the template's table.
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "defaults" / "Quorvane_Strings_General_English.fm",
                  extra / "OM_TranslationFileTemplate.fm");
    std::string text;
    {
        std::ifstream in(extra / "OM_TranslationFileTemplate.fm");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each occurrence of the 24-character "TranslationTableTemplate" is replaced. "OtherFormat"
    // does not contain it, so the search from the start stops once none is left.
    for (size_t at; (at = text.find("TranslationTableTemplate")) != std::string::npos;) text.replace(at, 24, "OtherFormat");
    // Writing through a fresh ofstream truncates the file, so only the edited text remains.
    std::ofstream(extra / "OM_TranslationFileTemplate.fm") << text;
    EXPECT_EQ(0u, om_LangOpenTemplate());
    // A template without that table is refused with a different message than a missing one.
    EXPECT_NE(std::string::npos, FormatBuffer.find("necessary components"));
}

}  // namespace
