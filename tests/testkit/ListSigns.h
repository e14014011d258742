#pragma once
// What a list shows of its state: the messages over it and whether a loading sign is up.
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/LoadingIndicator.h"

#include <string>
#include <vector>

// The messages a list shows when its service cannot be reached, and when the connection drops.
inline constexpr const char* kCannotConnect = "无法连接服务器，请稍后重试！";
inline constexpr const char* kConnectionLost = "网络连接中断，请稍后重试！";

// The texts of the messages shown over `root`.
inline std::vector<std::string> messagesShown(lumora::UIView& root)
{
    std::vector<std::string> texts;
    for (const auto& hud : lumora::uitest::findAllOfClass<lumora::ProgressHUD>(root))
        if (lumora::uitest::isVisible(*hud))
            texts.push_back(hud->detailsLabelText());
    return texts;
}

// A turning spinner or "正在载入..." shown anywhere in `root`.
inline bool loadingShown(lumora::UIView& root)
{
    for (const auto& spinner : lumora::uitest::findAllOfClass<lumora::UIActivityIndicatorView>(root))
        if (spinner->isAnimating() && lumora::uitest::isVisible(*spinner))
            return true;
    for (const auto& label : lumora::uitest::findAllOfClass<lumora::UILabel>(root))
        if (label->text() == kLoadingText && lumora::uitest::isVisible(*label))
            return true;
    return false;
}
