#pragma once
// A window of the room's size holding a bottom bar along its bottom edge, as the room screen
// places it.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

#include <memory>

template <class Bar>
struct BottomBarHost {
    explicit BottomBarHost(lumora::CGFloat barHeight)
    {
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        room = std::make_shared<lumora::UIView>(window->bounds());
        window->addSubview(room);
        window->makeKeyAndVisible();
        const lumora::CGSize size = room->bounds().size;
        bar = Bar::initWithFrame(lumora::CGRectMake(0, size.height - barHeight, size.width, barHeight));
        room->addSubview(bar);
    }
    ~BottomBarHost()
    {
        if (auto* responder = lumora::UIResponder::firstResponder())
            responder->resignFirstResponder();
        // Boards going down finish and leave.
        lumora::RunLoop::main().advance(lumora::seconds(2));
    }

    // Height of the room.
    lumora::CGFloat height() const { return room->bounds().size.height; }
    template <class View>
    size_t countOf() const
    {
        size_t count = 0;
        for (const auto& view : room->subviews())
            count += std::dynamic_pointer_cast<View>(view) != nullptr;
        return count;
    }

    std::shared_ptr<lumora::UIWindow> window;
    std::shared_ptr<lumora::UIView> room;
    std::shared_ptr<Bar> bar;
};
