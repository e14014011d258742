#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The one owner of every request that spends the user's coins: a gift, a song, a seat bid, a
// paid message. One is out at a time, from the moment it leaves until it is answered or what
// became of it is settled. It is measured against a balance the service gave after every spend
// and credit the client knows of, read first when the cached one is not. When its answer is
// lost the service may have taken it, now or later, and a user who sends again may pay twice:
// the balance is watched for a while, and "not sent" is said only when the request never left
// or the balance stayed put over the whole watch. Screens keep their own words and what they do
// after a send that went through. Main thread only.
class PaidSend {
public:
    struct Update {
        enum Kind {
            Answered,   // the service answered or refused, or the send never left: `reply` / `error`
            Confirming, // the answer was lost and the balance is watched: no send is offered as safe
            Taken,      // it went through: the screen does as after an answered send
            NotTaken,   // nothing was spent: sending again is safe
            Unknown,    // the balance cannot tell: a second send goes only once the user confirms
            Withdrawn,  // the user kept the send back at the warning: nothing left
        } kind;
        std::optional<std::string> reply;
        std::optional<lumora::Error> error;
        std::string message; // for the kinds after a lost answer: what failed, then what became of the send
    };
    using Listener = std::function<void(const Update&)>;

    struct Request {
        lumora::Parameters call;
        double price = 0;
        // What the room shows of the send when it went through (PaidSend::echo), or "" for none.
        std::string echo;
        // What the user sends, as he is told of it anywhere: "玫瑰×1", "广播", "点歌《晚风》", "2号座位".
        std::string what;
    };

    // Sends the request and tells `listener` what became of it, unless another paid send is out:
    // then nothing leaves and false comes back (the screen says kStillSettling).
    static bool send(Request request, Listener listener);
    static bool busy();
    static constexpr const char* kStillSettling = "正在确认上次发送的结果，请稍候";
    // What a screen keeps showing while the balance is watched.
    static constexpr const char* kConfirming = "正在确认是否已发送";

    // Whether the service may have taken a send that failed so: not when it refused it (a
    // status and an error of its own), nor when no connection could be made.
    static bool mayHaveBeenTaken(const lumora::Error& error);

    // The room the user is in says whether it shows the user's own paid lines, and tells each
    // one it shows (its echo text). While a room listens, a send it would show counts as taken
    // once its echo is heard, and a fall of the balance by the price alone does not tell it.
    static void setRoomListens(bool listens);
    static void heardInRoom(const std::string& echo);

    // When the balance is read after a lost answer, counted from the failure: at once; 20 s on,
    // twice the delay of a gateway that answers 500 and passes the send on 10 s later; and 60 s
    // on, as long again as the client waits for an answer, for a service that takes the send
    // after the client gave up. Each read gives up after kReadLimit, and the watch ends then.
    static constexpr lumora::Clock::Duration kReadTimes[] = {std::chrono::seconds(0), std::chrono::seconds(20),
                                                            std::chrono::seconds(60)};
    static constexpr std::chrono::milliseconds kReadLimit{8000};

    // Drops the send out, its watch and any warning owed (between tests).
    static void reset();
};
