/*
 * Keeps the one account record of the process, resets it at logout and turns a level and its coins
 * into a progress share. The two progress methods differ only in the table, level and coin figure
 * they give to the shared template.
 */
#include "service/UserInfo.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/BalanceReadings.h"

#include <array>

namespace {

// Coins needed to leave a level; the index is the current level.
constexpr std::array<double, 31> kRichThresholds = {
    1000, 5000, 15000, 30000, 50000, 100000, 200000, 400000, 650000, 1000000, 1500000,
    2000000, 2500000, 3500000, 5000000, 8000000, 12000000, 17000000, 23000000, 30000000,
    38000000, 47000000, 57000000, 68000000, 90000000, 128000000, 168000000, 208000000,
    256000000, 360000000, 512000000};
constexpr std::array<double, 35> kStarThresholds = {
    2000, 10000, 30000, 60000, 100000, 200000, 400000, 700000, 1100000, 1600000, 2400000,
    3000000, 4000000, 6000000, 10000000, 16000000, 24000000, 36000000, 50000000, 66000000,
    82000000, 100000000, 120000000, 140000000, 160000000, 180000000, 200000000, 220000000,
    250000000, 300000000, 350000000, 400000000, 460000000, 520000000, 580000000};

template <size_t N>
double progress(const std::array<double, N>& thresholds, int32_t level, double coins)
{
    // A negative level reads as a huge unsigned one: past the table.
    auto index = static_cast<uint32_t>(level);
    // Coins count against the whole threshold, not from the previous level's: rich level 1 with
    // 2500 coins gives 2500 / 5000 = 0.5.
    double ratio = index < N ? coins / thresholds[index] : 0.99;
    // Coins past the threshold of a level not yet raised read 0.9: 6000 / 5000 = 1.2 becomes 0.9.
    if (ratio >= 1)
        ratio = 0.9;
    return ratio > 0.09 ? ratio : 0.09;
}

} // namespace

UserInfo& UserInfo::sharedInstance()
{
    static UserInfo* instance = new UserInfo; // never destroyed
    return *instance;
}

UserInfo::UserInfo()
{
    // The field is true already; the setter is used because it also posts the state.
    setIsSignin(true);
}

void UserInfo::setIsSignin(bool isSignin)
{
    m_isSignin = isSignin;
    lumora::NotificationCenter::defaultCenter().postNotificationName(SIGNIN_STATUS_CHANGED, isSignin);
}

void UserInfo::clear()
{
    isLogin = false;
    isThirdWayLogin = false;
    userId.clear();
    userName.clear();
    nickName.clear();
    userPhoto.clear();
    location.clear();
    coin = coinSpend = coinTotal = 0;
    BalanceReadings::accountEnded();
    starLevel = richLevel = sex = xxCount = fansCount = followCount = messageCount = vipLevel = 0;
    // Set last, so that observers find the record already emptied.
    setIsSignin(true);
}

double UserInfo::richProgress() const
{
    return progress(kRichThresholds, richLevel, coinSpend);
}

double UserInfo::starProgress() const
{
    return progress(kStarThresholds, starLevel, coinTotal);
}
