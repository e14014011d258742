/*
 * Balance readings are handed to the unsettled sends, and each result that comes back is shown in
 * an alert. hear starts the listening and reading ends it once no send is left, so hear must be
 * called again after a later send is added. settleKept loads the kept sends before it calls hear,
 * which does nothing while there are none.
 */
#include "service/PaidSendLater.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "service/BalanceReadings.h"
#include "service/PaidSendName.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

using namespace lumora;

namespace paid_send_later {
namespace {

// What hears the balance and the login for the unsettled sends.
const char kOwnerTag = 0;
// Only the address matters: it identifies both registrations, so reset can remove them with the
// same pointer.
const void* const kOwner = &kOwnerTag;

void tell(const std::string& title, const std::string& message)
{
    std::make_shared<UIAlertView>(title, message, std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
}

void reading(double coins, Clock::TimePoint asOf)
{
    for (const auto& found : unsettled().reading(UserInfo::sharedInstance().userId, coins, asOf)) {
        if (found.taken)
            tellTaken(found.send);
        else
            tell("上次发送的结果", paidSendName(found.send.what, found.send.price) + "：程序结束前未能确认，目前未扣费");
    }
    if (unsettled().empty())
        BalanceReadings::stopListening(kOwner);
}

} // namespace

UnsettledPaidSends& unsettled()
{
    static UnsettledPaidSends sends;
    return sends;
}

void hear()
{
    if (!unsettled().empty())
        BalanceReadings::listen(kOwner, reading);
}

void tellTaken(const UnsettledPaidSend& send)
{
    tell("之前的发送已成功", paidSendName(send.what, send.price) + "：此前未能确认的这次发送已成功，星币已扣除");
}

void settleKept(const void* readOwner)
{
    unsettled().load();
    hear();
    NotificationCenter::defaultCenter().addObserver(
        kOwner,
        [readOwner](const Notification&) {
            const UserInfo& user = UserInfo::sharedInstance();
            // This runs at every change of the user info, so a read is asked for only while the
            // account has sends from the last run.
            if (user.isLogin && unsettled().fromLastRun(user.userId))
                refreshUserInfo(readOwner, {});
        },
        LUMORA_USERINFO_CHANGE);
}

void reset()
{
    unsettled().clear();
    BalanceReadings::stopListening(kOwner);
    NotificationCenter::defaultCenter().removeObserver(kOwner);
}

} // namespace paid_send_later
