// From the login button's tap to the left menu's header drawn again with the user, against the
// stand-in service on loopback: the login call, its reply filling the user, the screen closing
// and the menu's header shown with the nickname and the coins.
#include "account/LoginViewController.h"
#include "bench/accounts/StandinClient.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LeftMenuViewController.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "service/UserInfo.h"

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

// The service and the screens that the iterations share. `ready` turns true only at the end of the
// constructor; after a failed set-up `menu` is still null, so `ready` has to be checked before
// anything else is used.
struct Client {
    StandinService service;
    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
    std::shared_ptr<LeftMenuViewController> menu;
    bool ready = false;

    Client()
    {
        if (!pointClientAtStandin(service, "lumora-login-bench"))
            return;
        UIApplication::sharedApplication().setDelegate(app);
        AppShell::install(app);
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        menu = std::dynamic_pointer_cast<LeftMenuViewController>(app->showViewController("leftMenuViewController"));
        // The drawer gets the same menu object that `menu` keeps, so the loop can read the
        // header's label directly.
        auto drawer = std::make_shared<LMDrawerController>(
            std::make_shared<LMNavigationController>(app->showViewController("lumoraViewController")), menu);
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
        drawer->openDrawerSide(DrawerSide::Left, false);
        ready = true;
    }
};

void BM_LoginTapToMenuHeader(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the number
    // of iterations; the service and the window are then set up once.
    static Client client;
    if (!client.ready)
        return state.SkipWithError("the stand-in service did not start");
    for (auto _ : state) {
        state.PauseTiming();
        // The user is cleared and the menu reloaded before each tap: a nickname left from the
        // iteration before would satisfy the wait below at once, and no login would be measured.
        UserInfo::sharedInstance().clear();
        client.menu->loginReloadData();
        client.app->showLoginView(std::weak_ptr<LoginRefresh>());
        auto login = std::dynamic_pointer_cast<LoginViewController>(client.app->valueForKey("loginViewController"));
        login->view();
        login->accountTF->setText("lumora_demo");
        login->pwdTF->setText("demo1234");
        state.ResumeTiming();

        // The tap is sent to the button's own handlers. Running the main loop here lets the reply
        // be handled on this thread, until the menu shows the demo user's nickname or ten seconds
        // pass.
        login->loginBtn->sendActionsForControlEvents(UIControlEventTouchUpInside);
        if (!RunLoop::main().runUntil([&] { return client.menu->username->text() == "晚风听歌"; }, std::chrono::seconds(10)))
            return state.SkipWithError("the login did not reach the menu");
        // Drawing the menu belongs to the measured time; DoNotOptimize keeps the otherwise unused
        // picture from being optimised away.
        benchmark::DoNotOptimize(ViewRenderer::render(*client.menu->view()));
    }
}
BENCHMARK(BM_LoginTapToMenuHeader)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
