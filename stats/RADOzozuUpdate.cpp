/*
 * Asks the server for a newer version and leads the user through the answer. The request runs on
 * the background worker; its result is posted to the main loop, where the dialog is shown and then
 * the completion is called. Each dialog is tied to its own check in m_dialogChecks, and a tap
 * looks that check up to decide between doing nothing, remembering a refusal and opening the
 * update. A forced update ends with a cover over the window.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "shell/ui/OtherApplicationLink.h"
#include "stats/BackgroundWorker.h"
#include "stats/CheckUpdateBao.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace radozozuupdate {

constexpr const char* kNetworkFailed = "您当前网络异常，请检查";
constexpr const char* kLatest = "当前已是最新版本";
constexpr const char* kDefaultMessage = "据说升级了新版本之后，会有奖励哦~";
constexpr const char* kClose = "关闭";
constexpr const char* kCancel = "取消";
constexpr const char* kUpgrade = "马上升级";
constexpr const char* kEdition = "iphone";

} // namespace radozozuupdate

using namespace radozozuupdate;

void RADOzozu::checkUpdate(bool inBackground) { checkUpdate(inBackground, nullptr); }

void RADOzozu::checkUpdate(bool inBackground, UpdateCompletion completion)
{
    ++askedSettings().updateChecks;
    auto agent = getInstance();
    agent->getApplicationUpdate(agent->productKey, inBackground, std::move(completion));
}

void RADOzozu::checkUpdateWithAppName(const std::string& appKey, bool inBackground)
{
    checkUpdateWithAppName(appKey, inBackground, nullptr);
}

void RADOzozu::checkUpdateWithAppName(const std::string& appKey, bool inBackground, UpdateCompletion completion)
{
    ++askedSettings().updateChecks;
    getInstance()->getApplicationUpdate(appKey, inBackground, std::move(completion));
}

void RADOzozu::getApplicationUpdate(const std::string& appKey, bool inBackground, UpdateCompletion completion)
{
    isCheckInBackground = inBackground;
    if (inBackground) {
        auto& defaults = UserDefaults::standardUserDefaults();
        // The flag has three states: missing, it is set to true and the check goes on; true, the
        // check goes on; false, the check ends here without calling the completion. A check in the
        // foreground does not look at it.
        if (!defaults.objectForKey(kShouldCheckVersionInBackgroudKey))
            defaults.setBool(true, kShouldCheckVersionInBackgroudKey);
        else if (!defaults.boolForKey(kShouldCheckVersionInBackgroudKey))
            return;
    }
    log("Begin get application update");
    // The shared pointer keeps the agent alive until the result was handled. Version and channel
    // are copied now, so the worker does not read the agent's fields.
    BackgroundWorker::start([agent = shared_from_this(), appKey, inBackground, completion = std::move(completion),
                              version = getVersion(), channel = channelId] {
        CheckUpdateReturn result = CheckUpdateBao::checkUpdate(appKey, version, kEdition, channel);
        RunLoop::main().post([agent, result = std::move(result), inBackground, completion] {
            // The completion comes after this and also runs when the check failed; its argument is
            // true either way.
            agent->showUpdateResult(result, inBackground);
            if (completion)
                completion(true);
        });
    });
}

void RADOzozu::showUpdateResult(const CheckUpdateReturn& result, bool inBackground)
{
    if (result.status != 0) {
        Log::write(stringWithFormat("Update Return: Flag = %d, Msg = %s", result.status,
                                    result.code.value_or("(null)").c_str()));
        // Passing no result makes a tap on this dialog do nothing but close the matter in
        // customAlertview.
        if (!inBackground)
            showDialog(kNetworkFailed, "", {kClose}, std::nullopt, inBackground);
        return;
    }
    // Set only by a check that succeeded, so a later failure leaves the last good answer in place.
    updateRet = result;
    if (result.hasNewVersion()) {
        const std::string message = result.description && !result.description->empty() ? *result.description
                                                                                        : kDefaultMessage;
        // The order matters to customAlertview, which goes by index: an optional update has cancel
        // at 0 and upgrade at 1, while a forced one has upgrade at 0.
        std::vector<std::string> buttons = result.isOptional() ? std::vector<std::string>{kCancel, kUpgrade}
                                                               : std::vector<std::string>{kUpgrade};
        showDialog("", message, std::move(buttons), result, inBackground);
    } else if (!inBackground) {
        showDialog(kLatest, "", {kClose}, result, inBackground);
    }
}

void RADOzozu::showDialog(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                          std::optional<CheckUpdateReturn> result, bool inBackground)
{
    auto dialog = CustomAlertView::initWithTitle(title, message, weak_from_this(), std::move(buttons));
    dialog->messageTextAlignment = NSTextAlignmentLeft;
    // Stored before show, so that the check is there when a tap arrives. The key is the dialog's
    // address.
    m_dialogChecks[dialog.get()] = {std::move(result), inBackground};
    dialog->show();
}

void RADOzozu::customAlertview(CustomAlertView& alertView, int buttonIndex)
{
    // A dialog answers the check that showed it; the failure dialogs show none.
    auto shown = m_dialogChecks.find(&alertView);
    if (shown == m_dialogChecks.end())
        return;
    // Moved out before the erase, which destroys the entry. With the entry gone, a second call for
    // the same dialog is ignored, and a later dialog at the same address starts afresh.
    DialogCheck check = std::move(shown->second);
    m_dialogChecks.erase(shown);
    if (!check.result || !check.result->hasNewVersion())
        return;
    // Index 0 means refusal only for an optional update; in a forced one it is the upgrade button
    // and falls through to openUpdate.
    if (check.result->isOptional() && buttonIndex == 0) {
        // Refusing an update found by a check in the foreground leaves background checks as they
        // were.
        if (check.inBackground) {
            auto& defaults = UserDefaults::standardUserDefaults();
            defaults.setBool(false, kShouldCheckVersionInBackgroudKey);
            defaults.synchronize();
        }
        return;
    }
    openUpdate(*check.result);
}

// A forced update leaves a clear cover over the key window for good: nothing else may be
// touched until the application ends.
void RADOzozu::openUpdate(const CheckUpdateReturn& result)
{
    auto& application = UIApplication::sharedApplication();
    OtherApplicationLink::open(result.fileurl.value_or(""));
    if (result.isOptional())
        return;
    if (auto window = application.keyWindow()) {
        // Covers the whole screen and is added last, so it lies above the views already in the
        // window.
        auto blocker = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
        blocker->setBackgroundColor(UIColor::clearColor());
        window->addSubview(blocker);
    }
}
