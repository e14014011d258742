/*
 * Builds the JSON object for each kind of record, posts it to the statistics host and turns the
 * answer text into a CommonReturn. The dictionaryOf methods fill the object from the RecordFields
 * tables and then add or replace the fields that need special treatment. post joins the host and
 * the path, hands the object to network::SendData and reads the result with commonReturnOf.
 */
#include "stats/RecordPosts.h"

#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "stats/RecordFields.h"
#include "stats/SafeValue.h"
#include "stats/network.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

using namespace lumora;

namespace {

// SendData gives the body back for the field "versionInfo" alone. With this name a status of 0
// means that some response came, not that the service accepted the record.
constexpr const char* kContentField = "content";

template <class Record, class Fields>
void putTexts(nlohmann::json& out, const Record& record, const Fields& fields)
{
    for (const auto& [key, member] : fields)
        SafeValue::setObjectForKeyWhenNullWithValue(out, record.*member, key, "");
}

nlohmann::json commonDictionary(const CommonData& record, bool withOsVersion)
{
    nlohmann::json out = nlohmann::json::object();
    // The keys are C strings, so the string_view makes this a comparison of texts; a bare != would
    // compare addresses.
    for (const auto& [key, member] : RecordFields::kCommon)
        if (withOsVersion || std::string_view(key) != "osversion")
            SafeValue::setObjectForKeyWhenNullWithValue(out, record.*member, key, "");
    return out;
}

// The float as the shortest decimal that reads back as it, and as an integer when it is whole,
// so that 500.0 is written 500 and 0.1 is not written 0.10000000149011612.
nlohmann::json floatNumber(float value)
{
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(value))
        return nullptr;
    // The bound keeps the cast within long long, where a larger float could be out of range and
    // the cast undefined. Whole values beyond it take the decimal path below.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15f)
        return static_cast<long long>(value);
    char text[32];
    // to_chars writes no terminator, yet strtod needs one, so the last byte of the buffer is held
    // back for it. 0.1f gives the text 0.1, which is read back as the double nearest to 0.1.
    auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// The common keys, then the record's own texts.
template <class Record, class Fields>
nlohmann::json dictionaryWith(const Record& record, const Fields& fields, bool withOsVersion = true)
{
    auto out = commonDictionary(record, withOsVersion);
    putTexts(out, record, fields);
    return out;
}

CommonReturn post(const char* path, const nlohmann::json& dictionary)
{
    return RecordPosts::commonReturnOf(network::SendData(RecordPosts::urlFor(path), dictionary, kContentField));
}

} // namespace

namespace RecordPosts {

CommonReturn commonReturnOf(const std::string& text)
{
    CommonReturn result;
    auto parsed = jsonParse(text);
    // An unreadable answer keeps status 0, the same as a success; the absent code is what tells
    // them apart.
    if (!parsed || !parsed->is_object())
        return result;
    result.status = jsonInt(*parsed, "status");
    result.code = jsonText(*parsed, "code");
    return result;
}

// Nothing is put between the two parts, and the paths used here have no leading slash, so the
// slash has to come from the host text.
std::string urlFor(const char* path) { return ClientConfig::statisticsHost() + path; }

} // namespace RecordPosts

nlohmann::json AppLauchInfoCollection::dictionaryOf(const ClientData& record)
{
    // The record's phonetype is written here and then replaced by the loop below. The five flags
    // are not read from the record at all.
    auto out = dictionaryWith(record, RecordFields::kClientTexts);
    // The service reads these as texts, and the kit always says "1".
    for (const char* key : {"ismobiledevice", "havewifi", "havebt", "phonetype", "havegps", "havegravity"})
        out[key] = "1";
    return out;
}

CommonReturn AppLauchInfoCollection::postClientDeviceInfo(const ClientData& record)
{
    return post("postClientData.php", dictionaryOf(record));
}

nlohmann::json UserEventInfoCollection::dictionaryOf(const Event& record)
{
    auto out = dictionaryWith(record, RecordFields::kEventTexts);
    out["acc"] = record.acc;
    out["statistics"] = floatNumber(record.statistics);
    return out;
}

CommonReturn UserEventInfoCollection::postEvent(const Event& record) { return post("postEvent.php", dictionaryOf(record)); }

nlohmann::json UserBrowseHistroyInfoCollection::dictionaryOf(const ActivityLog& record)
{
    // The false leaves osversion out of this post; the archive still keeps it.
    return dictionaryWith(record, RecordFields::kActivityTexts, false);
}

CommonReturn UserBrowseHistroyInfoCollection::postActivityUsingTimeLog(const ActivityLog& record)
{
    return post("postActivityLog.php", dictionaryOf(record));
}

nlohmann::json AppExpectionErrorInfoCollection::dictionaryOf(const ErrorLog& record)
{
    return dictionaryWith(record, RecordFields::kErrorTexts);
}

CommonReturn AppExpectionErrorInfoCollection::postErrorLog(const ErrorLog& record)
{
    return post("postErrorLog.php", dictionaryOf(record));
}
