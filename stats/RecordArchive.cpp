/*
 * Turns the four kinds of record into JSON objects and back, driven by the member-pointer tables
 * in RecordFields. Each archive overload starts from the common texts and adds the record's own
 * fields to the same object. restore goes the other way, entry by entry: the common texts first,
 * then the restoreFields overload chosen by the record's type. A missing key or a value of the
 * wrong type leaves the member at its default.
 */
#include "stats/RecordArchive.h"

#include "stats/RecordFields.h"

#include <nlohmann/json.hpp>

namespace {

template <class Record, class Fields>
void archiveTexts(nlohmann::json& out, const Record& record, const Fields& fields)
{
    // An unset text writes no key, while a text set to "" is written, so the two are still
    // different after a restore.
    for (const auto& [key, member] : fields)
        if (const auto& value = record.*member)
            out[key] = *value;
}

template <class Record, class Fields>
void restoreTexts(const nlohmann::json& in, Record& record, const Fields& fields)
{
    // get would throw on a value of another type, so is_string is asked first.
    for (const auto& [key, member] : fields)
        if (auto it = in.find(key); it != in.end() && it->is_string())
            record.*member = it->template get<std::string>();
}

nlohmann::json archiveCommon(const CommonData& record)
{
    nlohmann::json out = nlohmann::json::object();
    archiveTexts(out, record, RecordFields::kCommon);
    return out;
}

void restoreFields(const nlohmann::json& in, ClientData& record)
{
    restoreTexts(in, record, RecordFields::kClientTexts);
    for (const auto& [key, member] : RecordFields::kClientFlags)
        if (auto it = in.find(key); it != in.end() && it->is_boolean())
            record.*member = it->get<bool>();
}

void restoreFields(const nlohmann::json& in, Event& record)
{
    restoreTexts(in, record, RecordFields::kEventTexts);
    // A negative or fractional number is not unsigned and leaves acc at 0. A count too large for
    // 32 bits is capped: 5000000000 becomes 4294967295, where a bare cast would wrap to 705032704.
    if (auto it = in.find("acc"); it != in.end() && it->is_number_unsigned())
        record.acc = static_cast<uint32_t>(std::min<uint64_t>(it->get<uint64_t>(), UINT32_MAX));
    if (auto it = in.find("statistics"); it != in.end() && it->is_number())
        record.statistics = it->get<float>();
}

void restoreFields(const nlohmann::json& in, ActivityLog& record) { restoreTexts(in, record, RecordFields::kActivityTexts); }

void restoreFields(const nlohmann::json& in, ErrorLog& record) { restoreTexts(in, record, RecordFields::kErrorTexts); }

} // namespace

namespace RecordArchive {

nlohmann::json archive(const ClientData& record)
{
    auto out = archiveCommon(record);
    archiveTexts(out, record, RecordFields::kClientTexts);
    for (const auto& [key, member] : RecordFields::kClientFlags)
        out[key] = record.*member;
    return out;
}

nlohmann::json archive(const Event& record)
{
    auto out = archiveCommon(record);
    archiveTexts(out, record, RecordFields::kEventTexts);
    out["acc"] = record.acc;
    out["statistics"] = record.statistics;
    return out;
}

nlohmann::json archive(const ActivityLog& record)
{
    auto out = archiveCommon(record);
    archiveTexts(out, record, RecordFields::kActivityTexts);
    return out;
}

nlohmann::json archive(const ErrorLog& record)
{
    auto out = archiveCommon(record);
    archiveTexts(out, record, RecordFields::kErrorTexts);
    return out;
}

template <class Record>
std::vector<Record> restore(const nlohmann::json& archived)
{
    std::vector<Record> records;
    if (!archived.is_array())
        return records;
    for (const auto& entry : archived) {
        if (!entry.is_object())
            continue;
        // An empty object still yields a record, with its members at their defaults.
        Record record;
        restoreTexts(entry, static_cast<CommonData&>(record), RecordFields::kCommon);
        restoreFields(entry, record);
        records.push_back(std::move(record));
    }
    return records;
}

// The template's body is in this source file, so other files link against these instantiations. A
// new record kind needs a line here and its own restoreFields overload.
template std::vector<ClientData> restore<ClientData>(const nlohmann::json&);
template std::vector<Event> restore<Event>(const nlohmann::json&);
template std::vector<ActivityLog> restore<ActivityLog>(const nlohmann::json&);
template std::vector<ErrorLog> restore<ErrorLog>(const nlohmann::json&);

} // namespace RecordArchive
