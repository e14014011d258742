#include "app/StartupNoticeBox.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <cmath>

namespace lumora {
namespace {

constexpr CGFloat kPadding = 20;
constexpr CGFloat kButtonHeight = 44;
constexpr const char* kButtonTitle = "确定";

// The colours and fonts of the program's own alerts.
constexpr UIColor kBoxColor = UIColor::colorWithWhite(0.97, 1);
constexpr UIColor kRuleColor = UIColor::colorWithWhite(0.8, 1);
constexpr UIColor kButtonTitleColor = UIColor::rgb255(0, 122, 255);
const UIFont kTextFont = UIFont::systemFontOfSize(15);
const UIFont kButtonFont = UIFont::boldSystemFontOfSize(17);

void fill(cairo_t* cr, const UIColor& color, const CGRect& rect)
{
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
}

std::string withoutTrailingLineBreaks(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

StartupNoticeBox::StartupNoticeBox(const std::string& text)
{
    // Word wrapping breaks a word longer than the line (a folder's path) between its characters.
    m_text.update(withoutTrailingLineBreaks(text),
                  {kTextFont, {kWidth - 2 * kPadding, 0}, 0, NSLineBreakByWordWrapping});
}

CGRect StartupNoticeBox::textFrame() const
{
    return CGRectMake(kPadding, kPadding, kWidth - 2 * kPadding, m_text.size().height);
}

CGRect StartupNoticeBox::buttonFrame() const
{
    return CGRectMake(0, textFrame().maxY() + kPadding, kWidth, kButtonHeight);
}

void StartupNoticeBox::draw(cairo_t* cr) const
{
    fill(cr, kBoxColor, CGRectMake(0, 0, size().width, size().height));
    m_text.draw(cr, textFrame().origin, UIColor::blackColor());

    const CGRect button = buttonFrame();
    fill(cr, kRuleColor, CGRectMake(button.minX(), button.minY(), button.width(), 0.5));
    TextLayout title;
    title.update(kButtonTitle, {kButtonFont, {button.width(), 0}, 1, NSLineBreakByClipping, NSTextAlignmentCenter});
    title.draw(cr, CGPointMake(button.minX(), std::round(button.midY() - title.size().height / 2)), kButtonTitleColor);
}

std::shared_ptr<UIImage> StartupNoticeBox::render(double scale) const
{
    return ViewRenderer::paintImage(size(), scale, [this](cairo_t* cr) { draw(cr); });
}

} // namespace lumora
