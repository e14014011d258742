#pragma once
#include "service/PaidSendLedger.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The words in which the user is told what later evidence found of his sends and cards: one
// title and one message for everything one piece of evidence told, a line for each.
namespace paid_send_news {

struct Told {
    Told() = default;
    Told(std::string title, std::string message) : title(std::move(title)), message(std::move(message)) {}

    std::string title;
    std::string message;
    std::vector<std::string> titles; // each line's, "" for one with none of its own; none: `title`
    // Its lines that name several sends any of which may be the one, by their place in the
    // message: such a line holds only while one of the sends it names is not settled.
    struct MayBe {
        size_t line;
        std::set<uint64_t> sends;
    };
    std::vector<MayBe> mayBe;
};
// Nothing to tell gives an empty message. News of entries still out is their watch's to tell,
// except where the news names several that one movement may be.
Told told(const std::vector<PaidSendLedger::News>& news);

// What an alert still on screen says once later news joins it: its lines, then the new ones,
// under one title (`more` without one keeps the alert's).
Told joined(const Told& shown, const Told& more);

// What it says now: its lines, but those that name sends any of which may be the one where each
// of those is settled, however it was (news, its own screen, a line while it was out).
Told withoutSettled(const Told& told, const std::function<bool(uint64_t)>& settled);

// The title of a send that did not leave, for news told after the user chose it, where that
// news is no longer on screen.
inline constexpr const char* kHeldBackTitle = "本次未发送";

// A card as the user may recognise it among others: the end of its serial number.
std::string cardName(const std::string& cardNo);
std::string cardCredited(const std::string& cardNo, double coins, double balance);
std::string cardNotSeen(const std::string& cardNo, double balance);
// A card a movement nothing explains may hold: it may be ordered again.
std::string cardUnknown(const std::string& cardNo, double coins, double balance);

} // namespace paid_send_news
