#pragma once
#include <array>
#include <functional>

// A phone card whose order went unanswered may have been taken all the same; its coins then
// arrive once the operator has checked the card. The watch reads the balance again a few times
// over a span that outlasts that check, until the balance holds the card's coins. Each read has
// a short limit of its own on the run loop's clock, so that one that hangs holds nothing up.
// Main thread only; destroying the watch ends it and calls nothing more.
class CardCreditWatch {
public:
    // When the balance is read, in seconds after the watch starts.
    static constexpr std::array<double, 5> kReadSeconds = {0, 10, 20, 30, 60};
    // How long one read may take before it is given up.
    static constexpr double kReadLimitSeconds = 5;

    struct Calls {
        std::function<void()> read;        // a read brought UserInfo's balance up to date
        std::function<void()> credited;    // the balance holds the card's coins: the watch is over
        std::function<void()> unconfirmed; // the last read ended without them: the watch is over
    };

    // `baseline` is the balance the card was sent on, `coins` what the card brings.
    CardCreditWatch(double baseline, double coins, Calls calls);
    ~CardCreditWatch();
    CardCreditWatch(const CardCreditWatch&) = delete;
    CardCreditWatch& operator=(const CardCreditWatch&) = delete;

private:
    void read(size_t index);
    // The read `index` was answered, failed or ran out of time.
    void readEnded(size_t index, bool answered);
    void end();

    double m_baseline;
    double m_coins;
    Calls m_calls;
    bool m_over = false;
    // One owner per read, so that giving up one cancels no other.
    std::array<char, kReadSeconds.size()> m_readOwners{};
    std::array<bool, kReadSeconds.size()> m_readEnded{};
};
