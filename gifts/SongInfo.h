#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

// One song of a star's list, or one song requested in the current show.
class SongInfo {
public:
    std::string songId;
    std::string userId;
    std::string singerName;
    std::string songName;
    std::string hash;
    std::string addTime; // seconds since 1970, as the service wrote it
    int playDuration = 0;
    int acceptStatus = 0; // requested songs: 0 waiting, 1 accepted, any other value refused
    std::string requestId;
    std::string requestNickName;
    std::string wish;

    // An entry of the star's song list; values of unexpected types read as empty or 0.
    static std::shared_ptr<SongInfo> fromStarSong(const nlohmann::json& entry);
    // An entry of the requested songs: the star's-list fields, the acceptance and the requester.
    static std::shared_ptr<SongInfo> fromRequestedSong(const nlohmann::json& entry);

    // "singer-title", or whichever of the two is not empty.
    std::string displayName() const;
    // The hour and minute of `addTime` in the device's time zone ("HH:mm").
    std::string requestTime() const;
};

// One hit of the song search.
class SearchSongInfo {
public:
    std::string filename;
    int filesize = 0;
    std::string hash;
    int playDuration = 0;

    static std::shared_ptr<SearchSongInfo> fromSearchHit(const nlohmann::json& entry);
};
