#pragma once
#include "stats/StatsRecords.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

// Records as kept in the queues: each record an object of all its fields under their JSON keys
// (booleans as booleans, `acc` as an integer, `statistics` as a number, the rest as text), a
// queue an array of them.
namespace RecordArchive {

nlohmann::json archive(const ClientData& record);
nlohmann::json archive(const Event& record);
nlohmann::json archive(const ActivityLog& record);
nlohmann::json archive(const ErrorLog& record);

// The records of a kept array; entries that are not objects are skipped and fields of the
// wrong type stay unset, so a damaged queue never stops the agent.
template <class Record>
std::vector<Record> restore(const nlohmann::json& archived);

} // namespace RecordArchive
