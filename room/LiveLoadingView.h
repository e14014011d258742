#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

// The status over a room's video: a text, alone or beside a small running animation.
class LiveLoadingView : public lumora::UIView {
public:
    static constexpr const char* kLoadingText = "视频正在加载中";
    static constexpr lumora::CGFloat kAnimationWidth = 32;

    // Shows "视频正在加载中" beside the running animation.
    static std::shared_ptr<LiveLoadingView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the view

    const std::shared_ptr<lumora::UILabel>& m_playerTxtLabel() const { return m_label; }
    const std::shared_ptr<lumora::UIImageView>& m_playerAniImgView() const { return m_animation; }

    void startLoading();
    // Shows the view with the text and the animation running, centred together.
    void startTextAnimating(const std::string& text);
    // Shows the view with the text alone, centred, the animation stopped.
    void setLoadingText(const std::string& text);
    void startAnimating();
    void stopAnimating();

private:
    void build();
    lumora::CGFloat showText(const std::string& text);

    std::shared_ptr<lumora::UILabel> m_label;
    std::shared_ptr<lumora::UIImageView> m_animation;
};
