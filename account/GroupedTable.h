/*
 * Creates the table for a screen and makes that screen its data source and delegate in one step.
 */
#pragma once
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "shell/ui/RootViewController.h"
#include "shell/ui/TitleBar.h"

#include <memory>

// The grouped table that fills an account screen below its title bar, the screen serving it.
template <class Screen>
std::shared_ptr<lumora::UITableView> addGroupedTable(Screen& screen)
{
    // Read once, so the view needs its size before the call.
    const lumora::CGRect bounds = screen.view()->bounds();
    auto table = std::make_shared<lumora::UITableView>(
        lumora::CGRectMake(0, TitleBar::kHeight, bounds.size.width, bounds.size.height - TitleBar::kHeight),
        lumora::UITableViewStyleGrouped);
    table->setBackgroundColor(lumora::UIColor::rgb255(244, 238, 230));
    // Needs a screen already owned by a shared pointer, so this cannot be called from the screen's
    // constructor.
    auto self = std::static_pointer_cast<Screen>(screen.shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    screen.view()->addSubview(table);
    return table;
}
