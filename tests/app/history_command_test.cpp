// orvik --history: its options, and the command on a history beside the inventory.
#include "app/history_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app/command_line.h"
#include "core/state.h"
#include "exchange/json_document.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

using Action = CommandLine::Action;

// Prepends the program's name as the first word, so each case lists only the options that follow
// it, as a shell would pass them.
CommandLine Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "orvik");
    return ParseCommandLine(int(words.size()), words.data());
}

// Each case expects either an error message or a History action with the given item, format and
// months. A case only sets months when --months appears in its words.
TEST(HistoryCommandLine, OptionsAndTheirMistakes) {
    struct Case {
        std::vector<const char*> words;
        std::string item, format, error;
        // Defaults to 12, so each case that omits --months checks that the parser picks 12 on its
        // own.
        int months = 12;
    } cases[] = {
        {{"--history"}, "", "", ""},
        {{"--history", "--item", "Tea", "--months", "3", "x.orv"}, "Tea", "", "", 3},
        {{"--item=Caf\xC3\xA9", "--history"}, "Caf\xC3\xA9", "", ""},
        {{"--history", "--export", "json"}, "", "json", ""},
        {{"--export=csv", "--history"}, "", "csv", ""},
        {{"--history", "--export", "xml"}, "", "", "unknown format 'xml' (csv or json)"},
        {{"--history", "--months", "0"},
         "",
         "",
         "option '--months' takes a number of months from 1 to 1200"},
        {{"--history", "--months", "2x"},
         "",
         "",
         "option '--months' takes a number of months from 1 to 1200"},
        {{"--history", "--item", ""}, "", "", "option '--item' needs an item's name"},
        {{"--item", "Tea"}, "", "", "option '--item' goes with '--history'"},
        {{"--history", "--list"},
         "",
         "",
         "options '--history' and '--list' cannot be used together"},
        {{"--print", "--history"},
         "",
         "",
         "options '--print' and '--history' cannot be used together"},
        {{"--history", "--store", "2"}, "", "", "option '--store' goes with '--list' or '--print'"},
        {{"--export", "csv", "--with-history"},
         "",
         "",
         "option '--with-history' goes with '--export json'"},
        {{"--list", "--with-history"}, "", "", "option '--with-history' goes with '--export json'"},
    };
    // In an error case only the message is compared, wrapped as "orvik: " + message + "\nTry
    // 'orvik --help'.\n". The other fields are left unchecked.
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        if (!c.error.empty()) {
            EXPECT_EQ(line.error, "orvik: " + c.error + "\nTry 'orvik --help'.\n") << c.error;
            continue;
        }
        // ASSERT stops this test at the first case with the wrong action and prints the parser's
        // error, since the field checks after it would mean nothing.
        ASSERT_EQ(line.action, Action::History) << line.error;
        EXPECT_EQ(line.historyItem, c.item);
        EXPECT_EQ(line.historyFormat, c.format);
        EXPECT_EQ(line.historyMonths, c.months);
    }
    // The error cases show that --with-history needs --export json. With it, the action stays
    // Export and only the flag is set.
    CommandLine json = Parse({"--export", "json", "--with-history"});
    EXPECT_EQ(json.action, Action::Export);
    EXPECT_TRUE(json.withHistory);
}

class HistoryCommandTest : public ProgramTest {
  protected:
    // Runs the command with its report going to a pipe (no terminal: plain figures).
    int Run(const HistoryRequest& request, std::string& out, std::string& errors) {
        // The report goes to the pipe's write end, which is not a terminal. The fixed date {2026,
        // 12, 14} makes the month window the same on every run.
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        int status = RunHistoryCommand(state.session, ProgramPath(), request, {2026, 12, 14},
                                       fds[1], errors);
        // The write end must be closed before the loop, or read would never see end of file and
        // the test would block.
        close(fds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
        close(fds[0]);
        return status;
    }
};

TEST_F(HistoryCommandTest, ReportsTheHistoryBesideTheInventoryAndNotesWhatItPassedOver) {
    // The last line "2026-12-1" has no line end and is incomplete. It is passed over and counted
    // in the error message, yet the command still returns 0.
    dir.Write("SHOPLIST.ORV.history",
              "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
              "maker coupon,tax,total\n"
              "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n2026-12-1");
    std::string out, errors;
    // Gives an empty item, 1 month and an empty format, so this is the plain report. With today in
    // 2026-12, that month alone is shown.
    EXPECT_EQ(Run({"", 1, "", kCommaCsv}, out, errors), 0);
    EXPECT_EQ(out,
              "Spending per month, the last 1\n2026-12  Corner 3.50  total 3.50\n\nLast trips\n"
              "2026-12-13  Corner                 1 item       3.50\n");
    EXPECT_EQ(errors, "orvik: SHOPLIST.ORV.history: 1 line cut short or damaged, passed over\n");

    out.clear();
    errors.clear();
    // An item with no purchase in the history gives status 2 and writes nothing to the report
    // stream.
    EXPECT_EQ(Run({"Coffee", 12, "", kCommaCsv}, out, errors), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(errors.find("no purchase of 'Coffee' in the history"), std::string::npos);

    out.clear();
    errors.clear();
    // The JSON export names the fields "item" and "unitPrice" and writes the unit price as a
    // number, not as text.
    EXPECT_EQ(Run({"", 12, "json", kCommaCsv}, out, errors), 0);
    EXPECT_NE(out.find("\"item\": \"Tea\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"unitPrice\": 3.5"), std::string::npos) << out;
}

// The CSV export in a decimal-comma spreadsheet's convention, and a name it would take for a
// formula marked.
TEST_F(HistoryCommandTest, TheCsvExportFollowsTheConventionAndMarksFormulas) {
    // Gives a store name holding a comma, and an item name that starts with '=' and holds doubled
    // quotes.
    dir.Write("SHOPLIST.ORV.history",
              "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
              "maker coupon,tax,total\n"
              "2026-12-13,1,\"Corner, Main St\",\"=HYPERLINK(\"\"x\"\")\",1.5,3.5,0,0,0.38,"
              "5.63\n");
    std::string out, errors;
    // With kSemicolonCsv the separator is ';' and decimals use a comma (1.5 becomes 1,5). The
    // title becomes "orvik history 2" with a "price" column added, and each row ends with
    // "entered". The store name needs no quotes here, while the formula-like name gets a leading
    // apostrophe and keeps its quotes.
    EXPECT_EQ(Run({"", 12, "csv", kSemicolonCsv}, out, errors), 0);
    EXPECT_EQ(out,
              "date (orvik history 2);store;store name;item;quantity;unit price;store coupon;"
              "maker coupon;tax;total;price\n"
              "2026-12-13;1;Corner, Main St;\"'=HYPERLINK(\"\"x\"\")\";1,5;3,5;0;0;0,38;5,63;"
              "entered\n");
    out.clear();
    // The comma convention gives the same row with '.' decimals, and the store name is quoted
    // again because it holds the separator.
    EXPECT_EQ(Run({"", 12, "csv", kCommaCsv}, out, errors), 0);
    EXPECT_NE(out.find("\n2026-12-13,1,\"Corner, Main St\",\"'=HYPERLINK(\"\"x\"\")\",1.5,3.5,0,0,"
                       "0.38,5.63,entered\n"),
              std::string::npos)
        << out;
}

// Bytes a terminal would obey: C0 controls but the line end, DEL, and C1 controls as UTF-8.
bool HoldsControls(const std::string& text) {
    // 0xC2 followed by a byte in 0x80-0x9F is the UTF-8 form of U+0080..U+009F. The mask 0xE0
    // equal to 0x80 selects exactly that range, and k + 1 < size keeps the look-ahead inside the
    // string.
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c == 0xC2 && k + 1 < text.size() &&
            (static_cast<unsigned char>(text[k + 1]) & 0xE0) == 0x80)
            return true;
    }
    return false;
}

// A hand-edited history's names with escape sequences, a bell and a C1 CSI: the reports show
// them escaped, the CSV export as the glyphs the inventory's export writes, the JSON export as
// JSON escapes.
TEST_F(HistoryCommandTest, ControlCharactersInNamesNeverReachTheOutput) {
    // This history has no title line. Its store name holds C2 9B, and its item name holds ESC, BEL
    // and DEL.
    dir.Write("SHOPLIST.ORV.history",
              "2026-12-13,1,\"Co\xC2\x9B"
              "2J\",\"T\x1B]2;x\x07"
              "ea\x7F\",1,3.5,0,0,0.00,3.50\n");
    struct Case {
        HistoryRequest request;
        const char* shown;
    } cases[] = {
        {{"", 1, "", kCommaCsv}, "Co\\x9b2J"},
        {{"T", 12, "", kCommaCsv}, "T\\x1b]2;x\\aea\\x7f"},
        {{"", 12, "csv", kCommaCsv},
         "T\xE2\x86\x90]2;x\xE2\x80\xA2"
         "ea\xE2\x8C\x82"},
        {{"", 12, "json", kCommaCsv}, "T\\u001b]2;x\\u0007ea\x7F"},
    };
    for (const Case& c : cases) {
        std::string out, errors;
        EXPECT_EQ(Run(c.request, out, errors), 0) << errors;
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
        // JSON output keeps DEL as a raw byte, which HoldsControls would flag, so the control
        // check covers only the report and CSV runs.
        if (c.request.format != "json") {
            EXPECT_FALSE(HoldsControls(out)) << out;
        }
    }
}

// The lines are written as they are read, laid out as the JSON library lays out the whole array.
TEST_F(HistoryCommandTest, TheJsonExportIsTheLibrarysLayoutOfTheLines) {
    const std::string title =
        "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
        "maker coupon,tax,total\n";
    // Zero, one and two history lines. The empty case must still give a valid empty array.
    for (const std::string& lines :
         {std::string(), std::string("2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n"),
          std::string("2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n"
                      "2026-12-14,2,\"Farm, North\",Caf\xC3\xA9,2,1.25,0.1,0,0.15,2.55\n")}) {
        dir.Write("SHOPLIST.ORV.history", title + lines);
        std::string out, errors;
        EXPECT_EQ(Run({"", 12, "json", kCommaCsv}, out, errors), 0) << errors;
        const Json array = Json::parse(out);
        // Each newline in the lines ends one history line, so the array has one element per line,
        // for example 2 for the third case.
        EXPECT_EQ(array.size(), size_t(std::count(lines.begin(), lines.end(), '\n')));
        // The whole output must equal the library's own dump with an indent of 2 plus a final
        // newline, byte for byte, including the empty array.
        EXPECT_EQ(array.dump(2) + "\n", out);
    }
}

// No history file is written, so the report shows "none yet" in both sections, with no error and
// status 0.
TEST_F(HistoryCommandTest, NoHistoryYetIsAnEmptyReport) {
    std::string out, errors;
    EXPECT_EQ(Run({"", 2, "", kCommaCsv}, out, errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(out,
              "Spending per month\n  none yet\n\n"
              "Last trips\n  none yet\n");
}

}  // namespace
