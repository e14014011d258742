/*
 * Makes screens from a fixed table of keys and factories and keeps at most one for each key. A
 * request looks for the kept screen first and runs the factory only when there is none, storing
 * what it made. Setting a key replaces its screen, and setting it to null erases it, after which a
 * repeated timed check holds the old screen until its view has no animations left. A key outside
 * the table is logged when something is to be made or set under it, and nothing is stored.
 */
#include "shell/app/ScreenRegistry.h"

#include "account/AboutViewController.h"
#include "account/FansViewController.h"
#include "account/FeedbackViewController.h"
#include "account/FollowViewController.h"
#include "account/LoginViewController.h"
#include "account/ModifyDistrictViewController.h"
#include "account/ModifyInfoViewController.h"
#include "account/ModifyNicknameViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/ModifySexViewController.h"
#include "account/MoreViewController.h"
#include "account/MsgSettingViewController.h"
#include "account/RegisterViewController.h"
#include "account/SubscribeViewController.h"
#include "account/UserCenterViewController.h"
#include "gifts/RecvGiftViewController.h"
#include "home/LumoraViewController.h"
#include "home/TopViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "recharge/LMPayByAllViewController.h"
#include "shell/app/LeftMenuViewController.h"
#include "showroom/StarCenterViewController.h"
#include "showroom/StarReviewViewController.h"
#include "social/LeaveMessageViewController.h"

#include <functional>
#include <utility>

using namespace lumora;

namespace {

using Factory = std::function<ScreenRegistry::Screen()>;

// The pause between two looks at a dropped screen's animations, so the screen may outlive their
// end by about this long.
constexpr auto kMovementCheck = std::chrono::milliseconds(50);

// One row of the table. T must be constructible without arguments and derive from
// UIViewController, as the factory hands it out as a Screen.
template <class T>
std::pair<const std::string, Factory> entry(const char* key)
{
    return {key, [] { return std::make_shared<T>(); }};
}

const std::map<std::string, Factory>& factories()
{
    // Built once, on the first call. A new main screen needs a row here, or its key is refused
    // everywhere. The map sorts by key, so the order of the rows has no effect.
    static const std::map<std::string, Factory> table = {
        entry<LumoraViewController>("lumoraViewController"),
        entry<LeftMenuViewController>("leftMenuViewController"),
        entry<MoreViewController>("moreViewController"),
        entry<TopViewController>("topViewController"),
        entry<LMPayByAllViewController>("lMPayByAllViewController"),
        entry<LoginViewController>("loginViewController"),
        entry<RegisterViewController>("registerViewController"),
        entry<UserCenterViewController>("userCenterViewController"),
        entry<ModifyPasswordViewController>("modifyPasswordViewController"),
        entry<FeedbackViewController>("feedbackViewController"),
        entry<AboutViewController>("aboutViewController"),
        entry<RecvGiftViewController>("recvGiftViewController"),
        entry<ModifyInfoViewController>("modifyInfoViewController"),
        entry<ModifyNicknameViewController>("modifyNicknameViewController"),
        entry<ModifySexViewController>("modifySexViewController"),
        entry<ModifyDistrictViewController>("modifyDistrictViewController"),
        entry<FansViewController>("fansViewController"),
        entry<FollowViewController>("followViewController"),
        entry<LeaveMessageViewController>("leaveMessageViewController"),
        entry<StarCenterViewController>("starCenterViewController"),
        entry<StarReviewViewController>("starReviewViewController"),
        entry<MsgSettingViewController>("msgSettingViewController"),
        entry<SubscribeViewController>("subscribeViewController"),
    };
    return table;
}

} // namespace

const std::vector<std::string>& ScreenRegistry::keys()
{
    // Copied from the table once and then shared; the keys come out in the map's sorted order,
    // with "aboutViewController" first.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k;
        for (const auto& [key, make] : factories())
            k.push_back(key);
        return k;
    }();
    return all;
}

bool ScreenRegistry::isKey(const std::string& key)
{
    return factories().contains(key);
}

ScreenRegistry::Screen ScreenRegistry::show(const std::string& key)
{
    if (auto kept = value(key))
        return kept;
    return create(key);
}

// A screen already kept under the key is replaced at once, without the wait that setting the key
// to null gives. For an unknown key the map stays as it was.
ScreenRegistry::Screen ScreenRegistry::create(const std::string& key)
{
    auto it = factories().find(key);
    if (it == factories().end()) {
        Log::write("no screen is registered under \"" + key + "\"");
        return nullptr;
    }
    auto screen = it->second();
    m_screens[key] = screen;
    return screen;
}

// Null means either a key with no screen at the moment or an unknown key; neither is logged. It
// uses find(), so asking never adds an entry.
ScreenRegistry::Screen ScreenRegistry::value(const std::string& key) const
{
    auto it = m_screens.find(key);
    return it == m_screens.end() ? nullptr : it->second;
}

void ScreenRegistry::setValue(const std::string& key, Screen screen)
{
    // A screen passed under an unknown key is not kept, so it lives on only if the caller holds it
    // elsewhere.
    if (!isKey(key))
        Log::write("no screen is registered under \"" + key + "\"");
    else if (screen)
        m_screens[key] = std::move(screen);
    else if (auto it = m_screens.find(key); it != m_screens.end()) {
        // The pointer is moved out before the entry is erased, so the registry's share of the
        // screen passes to the check instead of ending with the entry.
        keepWhileMoving(std::move(it->second));
        m_screens.erase(it);
    }
}

// Each call either returns, giving up its share of the screen, or passes that share on to the next
// timed call. With 120 ms of animation left, the looks at about 0, 50 and 100 ms still find it and
// the one at 150 ms lets the screen go.
void ScreenRegistry::keepWhileMoving(Screen screen)
{
    auto view = screen->viewIfLoaded();
    // A view that was never loaded can't be moving, and viewIfLoaded() avoids loading one just to
    // find out.
    if (!view || view->layer().animationKeys().empty())
        return;
    // Checked again on each tick of the animations; the call owns the screen until then.
    RunLoop::main().performAfter(kMovementCheck, view.get(), "keepWhileMoving",
                                 [screen = std::move(screen)]() mutable { keepWhileMoving(std::move(screen)); });
}
