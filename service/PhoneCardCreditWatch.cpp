#include "service/PhoneCardCreditWatch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceReadings.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <cmath>
#include <map>
#include <memory>

using namespace lumora;

namespace {

// Balances are kept to the cent.
constexpr double kCent = 0.005;

class CardWatch : public std::enable_shared_from_this<CardWatch> {
public:
    CardWatch(std::string cardNo, double coins, double baseline, Clock::TimePoint baselineAsOf)
        : m_cardNo(std::move(cardNo))
        , m_userId(UserInfo::sharedInstance().userId)
        , m_coins(coins)
        , m_last(baseline)
        , m_lastAsOf(baselineAsOf)
    {
    }
    ~CardWatch()
    {
        BalanceReadings::stopListening(this);
        RunLoop::main().cancelPerforms(this);
        AppHttpRequest::cancelAppHttpRequestWithMethod(this, "POST", kServicePath);
    }
    CardWatch(const CardWatch&) = delete;
    CardWatch& operator=(const CardWatch&) = delete;

    void start()
    {
        std::weak_ptr<CardWatch> weak = shared_from_this();
        BalanceReadings::listen(this, [weak](double coins, Clock::TimePoint asOf) {
            if (auto watch = weak.lock())
                watch->reading(coins, asOf);
        });
        for (size_t i = 0; i < PhoneCardCreditWatch::kReadSeconds.size(); ++i)
            RunLoop::main().performAfter(
                seconds(PhoneCardCreditWatch::kReadSeconds[i]), this, "read", [weak, i] { read(weak, i); },
                RunLoopMode::Common);
    }

private:
    static void read(const std::weak_ptr<CardWatch>& weak, size_t index)
    {
        auto watch = weak.lock();
        if (!watch)
            return;
        auto ended = [weak, index] {
            if (auto watch = weak.lock())
                watch->readEnded(index);
        };
        refreshUserInfo(watch.get(), ended, ended, PhoneCardCreditWatch::kReadLimit);
    }

    void reading(double coins, Clock::TimePoint asOf)
    {
        if (UserInfo::sharedInstance().userId != m_userId)
            return settle(std::nullopt);
        if (asOf < m_lastAsOf)
            return; // older than one already heard
        if (std::abs(coins - m_last - m_coins) < kCent)
            return settle(coins);
        m_last = coins;
        m_lastAsOf = asOf;
    }

    void readEnded(size_t index)
    {
        if (index + 1 == PhoneCardCreditWatch::kReadSeconds.size())
            settle(std::nullopt);
    }

    // Ends the watch (and this with it), then tells the user what became of the card.
    void settle(std::optional<double> creditedBalance);

    std::string m_cardNo;
    std::string m_userId;
    double m_coins;
    double m_last;
    Clock::TimePoint m_lastAsOf;
};

std::map<std::string, std::shared_ptr<CardWatch>>& watches()
{
    static std::map<std::string, std::shared_ptr<CardWatch>> cards;
    return cards;
}

void tell(const std::string& message)
{
    std::make_shared<UIAlertView>(PhoneCardCreditWatch::kTitle, message, std::weak_ptr<UIAlertViewDelegate>(), "确定")
        ->show();
}

// The card as the user may recognise it among others: the end of its serial number.
std::string cardName(const std::string& cardNo)
{
    return "尾号" + cardNo.substr(cardNo.size() > 4 ? cardNo.size() - 4 : 0) + "的充值卡";
}

void CardWatch::settle(std::optional<double> creditedBalance)
{
    const std::string card = cardName(m_cardNo);
    const double coins = m_coins;
    const bool sameUser = UserInfo::sharedInstance().isLogin && UserInfo::sharedInstance().userId == m_userId;
    watches().erase(m_cardNo); // this is gone from here on
    if (!sameUser)
        return;
    if (creditedBalance)
        tell(stringWithFormat("%s的%.0f星币已到账，当前星币余额：%.2f", card.c_str(), coins, *creditedBalance));
    else
        tell(stringWithFormat("暂未查到%s的星币到账，当前星币余额：%.2f。如有问题请联系客服QQ：%s", card.c_str(),
                              UserInfo::sharedInstance().coin, PhoneCardCreditWatch::kServiceQQ));
}

} // namespace

void PhoneCardCreditWatch::watch(const std::string& cardNo, double coins, double baseline,
                                 Clock::TimePoint baselineAsOf)
{
    auto watch = std::make_shared<CardWatch>(cardNo, coins, baseline, baselineAsOf);
    watches()[cardNo] = watch;
    watch->start();
}

bool PhoneCardCreditWatch::isOut(const std::string& cardNo) { return watches().count(cardNo) != 0; }

void PhoneCardCreditWatch::reset() { watches().clear(); }
