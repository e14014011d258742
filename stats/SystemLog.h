#pragma once
#include <istream>
#include <string>
#include <utility>
#include <vector>

// The system's log is the journal: what the agent reads of it are the entries that one program
// logged at error level (the journal's priority 3), each with its fields in the order given.
namespace SystemLog {

using Entry = std::vector<std::pair<std::string, std::string>>;

// The error entries of `facility` (the journal's SYSLOG_IDENTIFIER) among journal lines of
// the JSON export (one object a line). A line that is not an object is skipped; a field whose
// value is not text (binary data, repeated fields) keeps its JSON text.
std::vector<Entry> errorEntries(std::istream& journalLines, const std::string& facility);

// Asks journalctl for the error entries of `facility`; none when the journal cannot be read.
std::vector<Entry> queryErrors(const std::string& facility);

} // namespace SystemLog
