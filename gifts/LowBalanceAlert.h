#pragma once
#include "platform/ui/UIAlertView.h"

#include <memory>

// The alert of a send the balance cannot pay; its "马上充值" is button index 1.
inline void showLowBalanceAlert(std::weak_ptr<lumora::UIAlertViewDelegate> delegate)
{
    std::make_shared<lumora::UIAlertView>("您的星币不足，请先充值", "", std::move(delegate), "取消",
                                          std::vector<std::string>{"马上充值"})
        ->show();
}
