#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"
#include "service/PaidSendFlow.h"
#include "service/PaidSendName.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumora {
class UIView;
}

// The one owner of every request that spends the user's coins: a gift, a song, a seat bid, a
// paid message, and of every gift sent from 仓库, which spends the user's stock. One is out at a
// time, from the moment it leaves until it is answered or what became of it is settled. Each
// leaves on a reading of its account read just before it (a gift from 仓库, of 仓库), and not at
// all where that reading told the user news of an earlier send: he sees the news first.
// Each is an entry of the ledger (PaidSendLedger), kept before it leaves, which decides from every
// reading and room line what became of it. When its answer is lost the service may have taken
// it, now or later, and a user who sends again may pay twice: the balance is watched for a
// while, and "not sent" is said only when the request never left or every reading explained the
// balance without it. The story does not end with the watch: a send it did not see taken stays
// with its account (across runs too), a later take is told over whatever screen shows, and while
// its outcome is unknown the account's next send asks first. Screens keep their own words and
// what they do after a send that went through. Every message names the send and its price. What
// to do when is PaidSendFlow's: this makes its requests, questions, timers and updates. Main
// thread only.
inline constexpr const char* LUMORA_PAIDSEND_BUSY_CHANGE = "LUMORA_PAIDSEND_BUSY_CHANGE";

// Posted whenever something is heard of what became of a send from 仓库: its answer, its watch's
// end, or news of it told wherever the user is. 仓库's counts shown are read again then.
inline constexpr const char* LUMORA_PAIDSEND_STORAGE_HEARD = "LUMORA_PAIDSEND_STORAGE_HEARD";

class PaidSend {
public:
    using Update = PaidSendFlow::Update;
    using Listener = PaidSendFlow::Listener;

    struct Request {
        lumora::Parameters call;
        // 0 for a gift from 仓库, which moves no coins: its answer, its room line or 仓库's count
        // read again tells what became of it, and one whose answer was lost is never told "not charged".
        double price = 0;
        // What the room shows of the send when it went through (PaidSend::echo), or "" for none.
        std::string echo;
        // What the user sends, as he is told of it anywhere: "玫瑰×1", "广播", "点歌《晚风》", "2号座位".
        std::string what;
        // A lucky box's send: the room its box opens in. The screen opens the box of a send it
        // saw taken; one that later news tells taken is opened for it.
        std::optional<std::string> luckyBox = std::nullopt;
        // Whether the screen that waits for its answer still shows (whileShown); none: it shows
        // wherever the user is. An answer that comes once it closed is news, told over whatever shows.
        std::function<bool()> shown = {};
        // A gift from 仓库: its item and how many, which readings of 仓库 weigh as the balance's weigh a paid send.
        std::optional<PaidSendLedger::Entry::Stock> stock = std::nullopt;
    };
    // Whether `view` is still on screen, for Request::shown.
    static std::function<bool()> whileShown(const lumora::UIView& view);

    // Sends the request and tells `listener` what became of it, unless another paid send is out:
    // then nothing leaves and false comes back (the screen says stillSettling()).
    static bool send(Request request, Listener listener);
    // Whether a send is out; LUMORA_PAIDSEND_BUSY_CHANGE is posted whenever that changes.
    static bool busy();
    // Whether the user is asked whether to send one whose record can't be written: that question
    // already says the storage refuses it.
    static bool asksToSendUnkept();
    // What a screen held behind the send out says: it names the send it waits for.
    static std::string stillSettling();
    // Whether the account has sends whose outcome the client has not seen (out, or unsettled).
    static bool hasUnsettled(const std::string& account);
    static constexpr const char* kConfirming = PaidSendFlow::kConfirming;

    // The room the user entered (known by its screen) shows the user's own paid lines, and tells
    // each one it shows (its echo text). A send it would show counts as taken once its echo is
    // heard there, and a fall of the balance by the price alone does not tell it, until the user
    // leaves that room. A line goes to the oldest send that still owes it (PaidSendLedger). Only
    // the room entered stops its listening: a room that goes later leaves another's be.
    static void roomListens(const void* room);
    static void roomStopsListening(const void* room);
    static void heardInRoom(const std::string& echo);

    // At launch: the sends and cards a run that ended left unsettled are told by their account's
    // first reading (taken, or not charged so far); until then its next paid send warns first.
    static void settleKeptSends();

    // When the balance is read after a lost answer, and how long each read may take.
    static constexpr const auto& kReadTimes = PaidSendFlow::kReadTimes;
    static constexpr std::chrono::milliseconds kReadLimit = PaidSendFlow::kReadLimit;

    // Drops the send out, its watch, the reads it started, the unsettled sends and any warning
    // owed (between tests).
    static void reset();
};
