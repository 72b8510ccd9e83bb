// orvik --history: its options, and the command on a history beside the inventory.
#include "app/history_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "app/command_line.h"
#include "core/state.h"
#include "support/harness.h"
#include "support/test_state.h"

namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "orvik");
    return ParseCommandLine(int(words.size()), words.data());
}

TEST(HistoryCommandLine, OptionsAndTheirMistakes) {
    struct Case {
        std::vector<const char*> words;
        std::string item, format, error;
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
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        if (!c.error.empty()) {
            EXPECT_EQ(line.error, "orvik: " + c.error + "\nTry 'orvik --help'.\n") << c.error;
            continue;
        }
        ASSERT_EQ(line.action, Action::History) << line.error;
        EXPECT_EQ(line.historyItem, c.item);
        EXPECT_EQ(line.historyFormat, c.format);
        EXPECT_EQ(line.historyMonths, c.months);
    }
    CommandLine json = Parse({"--export", "json", "--with-history"});
    EXPECT_EQ(json.action, Action::Export);
    EXPECT_TRUE(json.withHistory);
}

class HistoryCommandTest : public ProgramTest {
  protected:
    // Runs the command with its report going to a pipe (no terminal: plain figures).
    int Run(const HistoryRequest& request, std::string& out, std::string& errors) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        int status = RunHistoryCommand(state.session, ProgramPath(), request, {2026, 12, 14},
                                       fds[1], errors);
        close(fds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
        close(fds[0]);
        return status;
    }
};

TEST_F(HistoryCommandTest, ReportsTheHistoryBesideTheInventoryAndNotesWhatItPassedOver) {
    dir.Write("SHOPLIST.ORV.history",
              "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
              "maker coupon,tax,total\n"
              "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n2026-12-1");
    std::string out, errors;
    EXPECT_EQ(Run({"", 1, ""}, out, errors), 0);
    EXPECT_EQ(out,
              "Spending per month, the last 1\n2026-12  Corner 3.50  total 3.50\n\nLast trips\n"
              "2026-12-13  Corner                 1 item       3.50\n");
    EXPECT_EQ(errors, "orvik: SHOPLIST.ORV.history: 1 line cut short or damaged, passed over\n");

    out.clear();
    errors.clear();
    EXPECT_EQ(Run({"Coffee", 12, ""}, out, errors), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(errors.find("no purchase of 'Coffee' in the history"), std::string::npos);

    out.clear();
    errors.clear();
    EXPECT_EQ(Run({"", 12, "json"}, out, errors), 0);
    EXPECT_NE(out.find("\"item\": \"Tea\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"unitPrice\": 3.5"), std::string::npos) << out;
}

TEST_F(HistoryCommandTest, NoHistoryYetIsAnEmptyReport) {
    std::string out, errors;
    EXPECT_EQ(Run({"", 2, ""}, out, errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(out,
              "Spending per month, the last 2\n2026-11  total 0.00\n2026-12  total 0.00\n\n"
              "Last trips\n  none yet\n");
}

}  // namespace
