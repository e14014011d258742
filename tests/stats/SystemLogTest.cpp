/*
 * Feeds a small journal, one JSON object to a line, through the reader and checks which entries
 * come out and in what form.
 */
#include "stats/SystemLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Journal lines as journalctl's JSON export writes them, with the faults a reader meets.
constexpr const char* kJournal =
    R"({"PRIORITY":"3","SYSLOG_IDENTIFIER":"com.lumora.client","MESSAGE":"socket closed"})" "\n"
    R"({"PRIORITY":"6","SYSLOG_IDENTIFIER":"com.lumora.client","MESSAGE":"an info line"})" "\n"
    R"({"PRIORITY":"3","SYSLOG_IDENTIFIER":"another.program","MESSAGE":"not ours"})" "\n"
    "not json at all\n"
    R"(["PRIORITY","3"])" "\n"
    R"({"PRIORITY":3,"SYSLOG_IDENTIFIER":"com.lumora.client","MESSAGE":"a number is no priority text"})" "\n"
    R"({"PRIORITY":"3","SYSLOG_IDENTIFIER":"com.lumora.client","MESSAGE":[104,105]})" "\n"
    R"({"PRIORITY":"3","SYSLOG_IDENTIFIER":"com.lumora.client")"; // cut short

// Two of the eight lines pass: the first, and the one whose message is an array. The others fail
// on priority, program, JSON syntax, not being an object, a numeric priority, or a missing end.
TEST(SystemLogTest, OnlyTheErrorEntriesOfTheFacilityAreReadAndBadLinesAreSkipped)
{
    std::istringstream journal(kJournal);
    const auto entries = SystemLog::errorEntries(journal, "com.lumora.client");
    ASSERT_EQ(entries.size(), 2u);
    // The fields come out in alphabetical order, although the line itself starts with PRIORITY.
    const SystemLog::Entry first = {{"MESSAGE", "socket closed"}, {"PRIORITY", "3"}, {"SYSLOG_IDENTIFIER", "com.lumora.client"}};
    EXPECT_EQ(entries[0], first);
    EXPECT_EQ(entries[1][0], (std::pair<std::string, std::string>{"MESSAGE", "[104,105]"})) << "binary data keeps its JSON text";
}

} // namespace
