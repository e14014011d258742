#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The interview show's programmes: the index (the current programme, which starts half an hour
// after the run began on the service's clock, so that its countdown runs down over the run, and
// the first page of the others), the later pages of
// six, and a room's latest programme (getLatest): one of each kind, the upcoming current one,
// one on air in the show room and the replays. Replays point at the service's long replay,
// trailers at its short clip. `isPushSub` follows the caller's start-notice subscriptions of
// type 1. Thread-safe.
class ProgrammeDesk {
public:
    static constexpr int kCurrentShowId = 300;
    static constexpr int kPageSize = 6;
    static constexpr int kStartsIn = 1800;
    static constexpr const char* kOnAirRoom = "70001";
    static constexpr const char* kProgrammeRoom = "70002";
    // Long enough to seek in; made with the other media at build time.
    static constexpr const char* kReplayFile = "replay-90s.mp4";

    using WebRoot = std::function<std::string()>;
    using Subscribed = std::function<bool(const std::string& userId, const std::string& key)>;

    ProgrammeDesk(ServiceMethods& methods, WebRoot webRoot, Subscribed subscribed);

    // The listed programmes, newest first (the current one is not among them).
    std::vector<nlohmann::json> listed() const;

private:
    nlohmann::json programme(int showId, int status, long long showTime) const;
    // The upcoming programme.
    nlohmann::json current() const;
    nlohmann::json index(const MethodCall& call) const;
    nlohmann::json page(const MethodCall& call) const;
    nlohmann::json latest(const MethodCall& call) const;

    ServiceMethods& m_methods;
    const WebRoot m_webRoot;
    const Subscribed m_subscribed;
    // The service's time when this run began, in seconds since 1970: the programmes' times
    // count from it.
    const long long m_runBegan;
};

// The cover of a programme under the image host ("cover/programme<id>.jpg", and its wide form
// "cover/programme<id>-wide.jpg"): a PNG in the programme's own colour with its number; other
// paths have none.
std::optional<std::string> programmeCover(const std::string& pathBelowImageHost);

} // namespace lumora
