/*
 * Lays out and paints the notice as a single picture: title, message and a button across the full
 * width. The constructor measures the texts, each frame is then derived from the one above it, and
 * draw paints at those frames, so a clicked point can be tested against the same buttonFrame.
 */
#include "app/StartupNoticeBox.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumora {
namespace {

constexpr CGFloat kPadding = 20;
constexpr CGFloat kTitleGap = 8;
constexpr CGFloat kButtonHeight = 44;
// Layout and frames share this width, which keeps the centred lines in the middle of the box.
constexpr CGFloat kTextWidth = StartupNoticeBox::kWidth - 2 * kPadding;
constexpr const char* kButtonTitle = "确定";

// The colours and fonts of the program's own alerts.
constexpr UIColor kBoxColor = UIColor::colorWithWhite(0.97, 1);
constexpr UIColor kRuleColor = UIColor::colorWithWhite(0.8, 1);
constexpr UIColor kButtonTitleColor = UIColor::rgb255(0, 122, 255);
const UIFont kTitleFont = UIFont::boldSystemFontOfSize(17);
const UIFont kMessageFont = UIFont::systemFontOfSize(15);
const UIFont kButtonFont = UIFont::boldSystemFontOfSize(17);

void fill(cairo_t* cr, const UIColor& color, const CGRect& rect)
{
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
}

TextLayout::Style centred(const UIFont& font, CGFloat mostHeight)
{
    return {font, {kTextWidth, mostHeight}, 0, NSLineBreakByTruncatingTail, NSTextAlignmentCenter};
}

} // namespace

StartupNoticeBox::StartupNoticeBox(const std::string& title, const std::string& message, CGFloat mostHeight)
{
    m_title.update(title, centred(kTitleFont, 0));
    // What the title and the button leave of the height; a line at least, whatever the height.
    const CGFloat fixed = kPadding + m_title.size().height + kTitleGap + kPadding + kButtonHeight;
    // With a title 20 high the fixed part is 112, so a limit of 300 leaves the message 188. A
    // limit of 100 would give -12, and the floor of 1 keeps it from turning into 0, which stands
    // for no limit.
    m_message.update(message, centred(kMessageFont, mostHeight > 0 ? std::max<CGFloat>(mostHeight - fixed, 1) : 0));
}

CGRect StartupNoticeBox::titleFrame() const
{
    return CGRectMake(kPadding, kPadding, kTextWidth, m_title.size().height);
}

CGRect StartupNoticeBox::messageFrame() const
{
    return CGRectMake(kPadding, titleFrame().maxY() + kTitleGap, kTextWidth, m_message.size().height);
}

CGRect StartupNoticeBox::buttonFrame() const
{
    return CGRectMake(0, messageFrame().maxY() + kPadding, kWidth, kButtonHeight);
}

void StartupNoticeBox::draw(cairo_t* cr) const
{
    // The background comes first, as it would cover whatever was painted before it.
    fill(cr, kBoxColor, CGRectMake(0, 0, size().width, size().height));
    m_title.draw(cr, titleFrame().origin, UIColor::blackColor());
    m_message.draw(cr, messageFrame().origin, UIColor::blackColor());

    const CGRect button = buttonFrame();
    fill(cr, kRuleColor, CGRectMake(button.minX(), button.minY(), button.width(), 0.5));
    TextLayout word;
    word.update(kButtonTitle, {kButtonFont, {button.width(), 0}, 1, NSLineBreakByClipping, NSTextAlignmentCenter});
    // Centres the word and rounds to a whole point: a middle of 172 and a height of 21 give 161.5,
    // drawn at 162.
    word.draw(cr, CGPointMake(button.minX(), std::round(button.midY() - word.size().height / 2)), kButtonTitleColor);
}

std::shared_ptr<UIImage> StartupNoticeBox::render(double scale) const
{
    return ViewRenderer::paintImage(size(), scale, [this](cairo_t* cr) { draw(cr); });
}

} // namespace lumora
