/*
 * Gives a test a visible window to present pages in, and static helpers to move time on, find the
 * top alert and save a picture. The root is created by its member initializer, so it is ready when
 * the constructor hands it to the window. Animations and timers on the main run loop progress as
 * the test calls advance().
 */
#pragma once
// A key window with a root screen that presents the recharge pages, for one test.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

struct RechargeScreen {
    RechargeScreen()
    {
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    ~RechargeScreen()
    {
        // The list of visible alerts is shared by the whole process, so one left open here would
        // be taken by alert() in a later test for its own.
        for (const auto& alert : lumora::UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
    }

    void present(const std::shared_ptr<lumora::UIViewController>& page) { root->presentViewController(page, false); }

    static void advance(double seconds) { lumora::RunLoop::main().advance(lumora::seconds(seconds)); }

    static std::shared_ptr<lumora::UIAlertView> alert()
    {
        auto alerts = lumora::UIAlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // Draws the whole screen into the test's home for a look.
    static void render(const std::string& name)
    {
        EXPECT_TRUE(lumora::ViewRenderer::renderScreenToPNG((lumora::AppFolders::home() / (name + ".png")).string(), 1));
    }

    std::shared_ptr<lumora::UIViewController> root = std::make_shared<lumora::UIViewController>();
    std::shared_ptr<lumora::UIWindow> window;
};
