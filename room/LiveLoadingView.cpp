/*
 * Draws a status text over a background picture, with or without a strip of moving frames beside
 * it. initWithFrame must be used to create the view, because build makes the label and the
 * animation that the other methods use unchecked. startTextAnimating and setLoadingText both go
 * through showText, which unhides the view and returns the text's width, and then place the label
 * from the current bounds.
 */
#include "room/LiveLoadingView.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIImage.h"

#include <string>

using namespace lumora;

namespace {

constexpr CGFloat kTextHeight = 20;
constexpr CGFloat kAnimationHeight = 3;
constexpr int kAnimationFrames = 6;
constexpr double kAnimationSeconds = 1.5;

CGFloat textWidth(const std::string& text)
{
    TextLayout::Style style;
    // Must match the label's font in build, since the measured width becomes the label's width.
    style.font = UIFont::systemFontOfSize(18);
    style.constraint = CGSizeMake(300, kTextHeight);
    return TextLayout::measure(text, style).width;
}

} // namespace

std::shared_ptr<LiveLoadingView> LiveLoadingView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<LiveLoadingView>(frame);
    view->build();
    return view;
}

void LiveLoadingView::build()
{
    const CGSize size = bounds().size;
    setBackgroundColor(UIColor::clearColor());
    auto background = std::make_shared<UIImageView>(bounds());
    background->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/playerbg"));
    addSubview(background);

    m_label = std::make_shared<UILabel>(CGRectZero);
    m_label->setFont(UIFont::systemFontOfSize(18));
    m_label->setTextColor(UIColor::whiteColor());
    m_label->setTextAlignment(NSTextAlignmentCenter);
    m_label->setBackgroundColor(UIColor::clearColor());
    addSubview(m_label);

    std::vector<std::shared_ptr<UIImage>> frames;
    // Loads loading1.png to loading6.png; six frames in 1.5 seconds give each 0.25 seconds.
    for (int i = 1; i <= kAnimationFrames; ++i)
        frames.push_back(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/loading" + std::to_string(i) + ".png"));
    // The x of 0 is provisional: startTextAnimating sets it below, while the vertical position
    // stays as given here.
    m_animation = std::make_shared<UIImageView>(CGRectMake(0, (size.height - kAnimationHeight) * 0.5, kAnimationWidth,
                                                           kAnimationHeight));
    m_animation->setAnimationImages(std::move(frames));
    m_animation->setAnimationDuration(kAnimationSeconds);
    // A repeat count of 0 means endless.
    m_animation->setAnimationRepeatCount(0);
    addSubview(m_animation);
    startTextAnimating(kLoadingText);
}

CGFloat LiveLoadingView::showText(const std::string& text)
{
    setHidden(false);
    m_label->setText(text);
    return textWidth(text);
}

void LiveLoadingView::startTextAnimating(const std::string& text)
{
    const CGFloat width = showText(text);
    const CGSize size = bounds().size;
    // Text and animation are centred as one block. In a view 320 wide, a text of 126 starts at
    // (320 - 126 - 32) / 2 = 81 and ends at 207, which is also the animation's x: (126 + 320 - 32)
    // / 2.
    m_label->setFrame(CGRectMake((size.width - width - kAnimationWidth) * 0.5, (size.height - kTextHeight) * 0.5, width,
                                 kTextHeight));
    CGRect animation = m_animation->frame();
    animation.origin.x = (width + size.width - kAnimationWidth) * 0.5;
    m_animation->setFrame(animation);
    m_animation->startAnimating();
}

void LiveLoadingView::setLoadingText(const std::string& text)
{
    m_animation->stopAnimating();
    const CGFloat width = showText(text);
    const CGSize size = bounds().size;
    // The animation's width is left out here, so the same text of 126 starts at 97.
    m_label->setFrame(CGRectMake((size.width - width) * 0.5, (size.height - kTextHeight) * 0.5, width, kTextHeight));
}

void LiveLoadingView::startLoading() { startTextAnimating(kLoadingText); }

// Neither unhides the view nor moves anything, unlike startLoading.
void LiveLoadingView::startAnimating() { m_animation->startAnimating(); }

void LiveLoadingView::stopAnimating() { m_animation->stopAnimating(); }
