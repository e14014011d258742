/*
 * Turns the service's JSON entries into song objects and makes the texts their rows show.
 * Requested songs build on the star-list reading, while search hits have a type and field names of
 * their own.
 */
#include "gifts/SongInfo.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/TextNumbers.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace lumora;

std::shared_ptr<SongInfo> SongInfo::fromStarSong(const nlohmann::json& entry)
{
    auto song = std::make_shared<SongInfo>();
    song->songId = jsonTextOr(entry, "songId");
    song->userId = jsonTextOr(entry, "userId");
    song->singerName = jsonTextOr(entry, "singerName");
    song->songName = jsonTextOr(entry, "songName");
    song->hash = jsonTextOr(entry, "hash");
    song->playDuration = jsonInt(entry, "playDuration");
    song->addTime = jsonTextOr(entry, "addTime");
    return song;
}

// Reads the shared fields through fromStarSong, so a change there reaches requested songs too.
// requestId and wish are left empty.
std::shared_ptr<SongInfo> SongInfo::fromRequestedSong(const nlohmann::json& entry)
{
    auto song = fromStarSong(entry);
    song->acceptStatus = jsonInt(entry, "isAccepted");
    song->requestNickName = jsonTextOr(entry, "requestNickName");
    return song;
}

std::string SongInfo::displayName() const
{
    // With both names empty this returns the empty title, so no lone dash appears.
    if (singerName.empty())
        return songName;
    if (songName.empty())
        return singerName;
    return singerName + "-" + songName;
}

std::string SongInfo::requestTime() const
{
    double seconds = doubleValue(addTime);
    // Far-off or unreadable times stay within what the clock can hold (about 292 years either
    // side of 1970 in its nanoseconds).
    seconds = std::isfinite(seconds) ? std::clamp(seconds, -9e9, 9e9) : 0;
    // The limits have to be applied before this cast, as a double beyond the clock's integer range
    // has no defined conversion.
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
    const std::string written = formatDate(when, "yyyy-MM-dd HH:mm:ss");
    // Characters 11 to 15 are the hour and minute: an addTime of 300 is written "1970-01-01
    // 00:05:00" in UTC and gives "00:05". Shorter text is returned whole, which keeps substr
    // within range.
    return written.size() >= 16 ? written.substr(11, 5) : written;
}

std::shared_ptr<SearchSongInfo> SearchSongInfo::fromSearchHit(const nlohmann::json& entry)
{
    auto hit = std::make_shared<SearchSongInfo>();
    hit->filename = jsonTextOr(entry, "filename");
    hit->hash = jsonTextOr(entry, "hash");
    hit->filesize = jsonInt(entry, "size");
    hit->playDuration = jsonInt(entry, "timelength");
    return hit;
}
