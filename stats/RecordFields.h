/*
 * Pairs each JSON key with a pointer to the member it stands for, so that one loop can read or
 * write a record's fields through record.*member. The common table serves all four kinds through
 * their base, and each kind adds its own. Numbers are in no table: the archive and the posts name
 * acc and statistics themselves.
 */
#pragma once
#include "stats/StatsRecords.h"

#include <array>
#include <utility>

// The text fields of the records by their JSON keys, in the order the posts write them; shared
// by the posts and the archive so that a field added to one is added to both.
namespace RecordFields {

// Each table's length is written out. A list longer than its number does not compile, but a
// shorter one does and ends in null pairs that the loops would use, so change the number together
// with the list.
template <class Record>
using TextField = std::pair<const char*, std::optional<std::string> Record::*>;
template <class Record>
using FlagField = std::pair<const char*, bool Record::*>;

inline constexpr std::array<TextField<CommonData>, 10> kCommon{{
    {"productid", &CommonData::productid},
    {"deviceid", &CommonData::deviceid},
    {"imei", &CommonData::imei},
    {"imsi", &CommonData::imsi},
    {"time", &CommonData::time},
    {"appkey", &CommonData::appkey},
    {"channelid", &CommonData::channelid},
    {"platformid", &CommonData::platformid},
    {"version", &CommonData::version},
    {"osversion", &CommonData::osversion},
}};

inline constexpr std::array<TextField<ClientData>, 15> kClientTexts{{
    {"cellid", &ClientData::cellid},
    {"userid", &ClientData::userid},
    {"resolution", &ClientData::resolution},
    {"lac", &ClientData::lac},
    {"network", &ClientData::network},
    {"clientip", &ClientData::clientip},
    {"phonetype", &ClientData::phonetype},
    {"modulename", &ClientData::modulename},
    {"wifimac", &ClientData::wifimac},
    {"devicename", &ClientData::devicename},
    {"longitude", &ClientData::longitude},
    {"latitude", &ClientData::latitude},
    {"mccmnc", &ClientData::mccmnc},
    {"language", &ClientData::language},
    {"phonenumber", &ClientData::phonenumber},
}};

// A plain bool has no unset state, so the archive writes false as well. The posts do not read this
// table: to be sent, a new flag also needs its key in the list in
// AppLauchInfoCollection::dictionaryOf.
inline constexpr std::array<FlagField<ClientData>, 5> kClientFlags{{
    {"ismobiledevice", &ClientData::ismobiledevice},
    {"havewifi", &ClientData::havewifi},
    {"havebt", &ClientData::havebt},
    {"havegps", &ClientData::havegps},
    {"havegravity", &ClientData::havegravity},
}};

inline constexpr std::array<TextField<Event>, 2> kEventTexts{{
    {"eventname", &Event::eventname},
    {"eventidentifier", &Event::eventidentifier},
}};

inline constexpr std::array<TextField<ActivityLog>, 3> kActivityTexts{{
    {"duration", &ActivityLog::duration},
    {"path", &ActivityLog::path},
    {"jump", &ActivityLog::jump},
}};

inline constexpr std::array<TextField<ErrorLog>, 2> kErrorTexts{{
    {"activity", &ErrorLog::activity},
    {"stacktrace", &ErrorLog::stacktrace},
}};

} // namespace RecordFields
