#pragma once
#include "gifts/SongInfo.h"

#include <memory>
#include <string>
#include <variant>

// What a song request asks for: a song of the star's list, a search hit, or a typed title.
using VodSongItem = std::variant<std::shared_ptr<SongInfo>, std::shared_ptr<SearchSongInfo>, std::string>;

// Posted with no object when a song request succeeded; the song screens close on it.
inline constexpr const char* VOD_SUCCESS_NOFICATION = "VOD_SUCCESS_NOFICATION";

// The coins a song costs by the star's level: 1500 from level 11, 1000 from level 6, else 500.
inline int vodSongPriceForStarLevel(int level) { return level >= 11 ? 1500 : level >= 6 ? 1000 : 500; }
