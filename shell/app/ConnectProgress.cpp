#include "shell/app/ConnectProgress.h"

#include "account/UserInfoViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "room/LiveViewController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "shell/ui/ServiceWebHost.h"
#include "showroom/QivLivingStarViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

using namespace lumora;
using nlohmann::json;

namespace {

constexpr const char* kOpenInfo = "openInfo";
constexpr std::array<const char*, 3> kLinkKeys = {"action", "userId", "roomId"};
// The screen being closed needs its own dismissal first.
constexpr Clock::Duration kOpenAfterClosing = seconds(1);

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// The recognised pairs of a query; nothing when one of them has no "=".
std::optional<json> parseQuery(std::string query)
{
    std::erase(query, ' ');
    json info = json::object();
    for (const std::string& part : split(query, '&')) {
        const std::vector<std::string> pieces = split(part, '=');
        const bool recognised = std::find(kLinkKeys.begin(), kLinkKeys.end(), pieces[0]) != kLinkKeys.end();
        if (!recognised)
            continue;
        if (pieces.size() < 2)
            return std::nullopt;
        info[pieces[0]] = pieces[1];
    }
    return info;
}

std::string textOf(const json& info, const char* key)
{
    auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Closes what the root presents: a room leaves the way its own exit does.
void close(UIViewController& presented)
{
    if (auto room = dynamic_cast<LiveViewController*>(&presented))
        room->exitRoom();
    else if (auto showRoom = dynamic_cast<QivLivingStarViewController*>(&presented))
        showRoom->exitRoom();
    else
        presented.dismissViewControllerAnimated(true);
}

// The screen presented over the root's screens: by the root itself, or by a screen it holds
// (a list inside the drawer's navigation presents its rooms).
std::shared_ptr<UIViewController> presentedOver(const UIViewController& root)
{
    if (auto presented = root.presentedViewController())
        return presented;
    for (const auto& child : root.childViewControllers())
        if (auto presented = presentedOver(*child))
            return presented;
    return nullptr;
}

// Opens over the root, after closing whatever is presented.
void closeAndOpen(const std::shared_ptr<UIViewController>& root, std::function<void(UIViewController&)> open)
{
    auto presented = presentedOver(*root);
    if (!presented) {
        open(*root);
        return;
    }
    close(*presented);
    DispatchQueue::main()->after(kOpenAfterClosing, [root, open = std::move(open)] { open(*root); });
}

void openRoom(const std::shared_ptr<UIViewController>& root, const std::string& userId, const std::string& roomId)
{
    closeAndOpen(root, [userId, roomId](UIViewController& from) {
        StarInfo star;
        star.userId = userId;
        star.roomId = roomId;
        from.presentViewController(std::make_shared<LiveViewController>(std::move(star)), true);
    });
}

void openProfile(const std::shared_ptr<UIViewController>& root, const std::string& userId)
{
    closeAndOpen(root, [userId](UIViewController& from) {
        auto profile = std::make_shared<UserInfoViewController>();
        profile->setID(userId);
        from.presentViewController(profile, false);
    });
}

void forgetLink()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(kOpenInfo);
    defaults.synchronize();
}

} // namespace

ConnectProgress& ConnectProgress::share()
{
    static ConnectProgress instance;
    return instance;
}

bool ConnectProgress::openAppWithUrl(const std::string& url)
{
    const std::string prefix = "lumora://" + serviceWebHost() + "/?";
    if (!url.starts_with(prefix))
        return true;
    if (auto info = parseQuery(url.substr(prefix.size()))) {
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(*info, kOpenInfo);
        defaults.synchronize();
    } else {
        forgetLink();
    }
    progressOpenInfo();
    return true;
}

void ConnectProgress::progressOpenInfo()
{
    if (!share().isInit())
        return;
    const std::optional<json> info = UserDefaults::standardUserDefaults().objectForKey(kOpenInfo);
    if (!info || !info->is_object()) {
        forgetLink();
        return;
    }
    // The application's own window, not the key window: a pop-up in its own window (the
    // survey) is key while it shows, and its container is no place to open a room from.
    auto app = LumoraAppDelegate::shared();
    auto root = app && app->window ? app->window->rootViewController() : nullptr;
    if (!root)
        return; // still starting: the drawer's appearance runs the link

    // A link without the room or the user it names opens nothing.
    const std::string action = textOf(*info, "action");
    const std::string userId = textOf(*info, "userId");
    const std::string roomId = textOf(*info, "roomId");
    if (action == "openLive" && !roomId.empty())
        openRoom(root, userId, roomId);
    else if (action == "openInfo" && !userId.empty())
        openProfile(root, userId);
    forgetLink();
}
