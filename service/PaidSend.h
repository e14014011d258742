#pragma once
#include "platform/foundation/Error.h"

#include <functional>
#include <string>

// A request that spends the user's coins: a gift, a song, a seat bid, a paid message. When its
// answer is lost the service may have taken it or not, and a user who sends again may pay
// twice; so what became of it is learned from the balance, read again and set against the one
// the send was made on. Main thread only.
class PaidSend {
public:
    enum class Outcome {
        Taken,    // the balance fell by the price: the send went through
        NotTaken, // the balance stayed: nothing was spent, and sending again is safe
        Unknown,  // the balance moved by another amount, which the message shows
        Unread,   // the balance could not be read: the message says where to look later
    };
    struct Settled {
        Outcome outcome;
        std::string message; // what failed, then what became of the send
        // Whether the screen may offer the send again: once the balance is known.
        bool mayResend() const { return outcome != Outcome::Taken && outcome != Outcome::Unread; }
    };

    // Notes the balance the send is made on, UserInfo's, and its price.
    explicit PaidSend(double price);

    // Whether the service may have taken a send that failed so: not when it refused it (a
    // status and an error of its own), nor when no connection could be made.
    static bool mayHaveBeenTaken(const lumora::Error& error);
    // Reads the user's record again (UserInfo is refreshed) and calls `settled` with what became
    // of the send that failed with `error`, also when the record cannot be read. The request is
    // the record's own, so the screen may close meanwhile.
    void settle(const lumora::Error& error, std::function<void(const Settled&)> settled) const;
    // Whether some send's outcome is still being learned; no paid send starts meanwhile.
    static bool anySettling();
    // What a send tried meanwhile is told.
    static constexpr const char* kStillSettling = "正在确认上次发送的结果，请稍候";

private:
    double m_price;
    double m_balanceBefore;
};
