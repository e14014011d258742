/*
 * Builds the announcement views by measuring first and placing second. Texts become labels sized
 * to their content, and chat texts are split into labels and emoji pictures; their widths are
 * summed to size the line, and placeInLine then sets them side by side. The sum and the placing
 * are separate calculations, so a gap changed in one must be changed in the other. The song box
 * has a fixed size and skips all this.
 */
#include "room/CreateMarquee.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/EmojiBoardView.h"
#include "shell/ui/RichTextParse.h"

#include <cmath>

using namespace lumora;

namespace {

constexpr CGFloat kBarHeight = 33;
constexpr CGFloat kFlyHeight = 50;
constexpr CGFloat kEmojiSize = 28;
const UIColor kPink = UIColor::rgb255(255, 112, 165);

// Sizing comes last, as it depends on the font and text set before it. The builders read the
// resulting width straight from the frame.
std::shared_ptr<UILabel> fittedLabel(const std::string& text, UIColor color)
{
    auto label = std::make_shared<UILabel>(CGRectZero);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(color);
    label->setText(text);
    label->sizeToFit();
    return label;
}

std::shared_ptr<UIImageView> imageView(const CGRect& frame, const std::string& name)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(BundleImage::named(name));
    return view;
}

// Views placed left to right from x on a line of the given height: labels centred vertically,
// pictures at their own y. Returns the x after the last one.
CGFloat placeInLine(UIView& line, const std::vector<std::shared_ptr<UIView>>& views, CGFloat x, CGFloat height)
{
    for (const auto& view : views) {
        CGRect f = view->frame();
        f.origin.x = x;
        if (!dynamic_cast<UIImageView*>(view.get()))
            f.origin.y = (height - f.size.height) * 0.5;
        view->setFrame(f);
        line.addSubview(view);
        x += f.size.width;
    }
    return x;
}

// A chat text split into white labels and emoji pictures at `emojiY`.
std::vector<std::shared_ptr<UIView>> contentPieces(const std::string& content, CGFloat emojiY)
{
    std::vector<RichTextInfo> pieces;
    RichTextParse::analyzeText(content, pieces);
    std::vector<std::shared_ptr<UIView>> views;
    for (const RichTextInfo& piece : pieces) {
        if (!piece.isPicture) {
            views.push_back(fittedLabel(piece.content, UIColor::whiteColor()));
            continue;
        }
        auto emoji = std::make_shared<UIImageView>(CGRectMake(0, emojiY, kEmojiSize, kEmojiSize));
        // A code without a picture still yields an empty view 28 wide, so it takes up room in the
        // line.
        if (auto name = EmojiBoardView::EmojiImageNameFromCoder(piece.content))
            emoji->setImage(UIImage::imageNamed(*name));
        views.push_back(emoji);
    }
    return views;
}

CGFloat widthOf(const std::vector<std::shared_ptr<UIView>>& views)
{
    CGFloat width = 0;
    for (const auto& view : views)
        width += view->frame().size.width;
    return width;
}

std::shared_ptr<UIView> clearLine(CGFloat y, CGFloat width, CGFloat height)
{
    auto line = std::make_shared<UIView>(CGRectMake(0, y, width, height));
    line->setBackgroundColor(UIColor::clearColor());
    return line;
}

} // namespace

std::shared_ptr<UIView> CreateMarquee::createGiftMarqueeView(const GlobalGiftMessage& message)
{
    auto icon = imageView(CGRectMake(0, 7, 18, 18), "lumora_icon_broadcast_gift");
    std::vector<std::shared_ptr<UIView>> labels{
        fittedLabel(message.senderName, kPink), fittedLabel("送给", UIColor::whiteColor()),
        fittedLabel(message.receiverName, kPink),
        fittedLabel(std::to_string(message.num) + "个" + message.giftName, UIColor::whiteColor())};
    auto picture = std::make_shared<UIImageView>(CGRectMake(0, 6, 20, 20));
    // The picture's frame is fixed at 20 by 20, so the layout does not depend on the size of the
    // loaded image.
    UIImageViewWebCache::setImageWithURL(*picture, ClientConfig::imageHost() + message.giftImageURL);

    const CGFloat iconWidth = icon->frame().size.width;
    // The 20 is the picture and the 10 the two gaps of 5 around the labels. With labels 150 wide
    // in all, the width is 18 + 150 + 20 + 10 = 198, and placing ends there too: 18 + 5 + 150 + 5
    // + 20.
    auto line = clearLine(0, std::floor(iconWidth + widthOf(labels) + 20 + 10), kBarHeight);
    line->addSubview(icon);
    const CGFloat end = placeInLine(*line, labels, iconWidth + 5, kBarHeight);
    placeInLine(*line, {picture}, end + 5, kBarHeight);
    return line;
}

std::shared_ptr<UIView> CreateMarquee::createBroadcastMarqueeView(const BroadcastMessage& message)
{
    auto icon = imageView(CGRectMake(0, 7, 18, 18), "lumora_icon_broadcast_speaker");
    auto name = fittedLabel(message.nickName + "(" + message.userId + ")：", UIColor::whiteColor());
    auto room = fittedLabel("(来自" + message.starNickName + "直播间)", UIColor::whiteColor());
    auto pieces = contentPieces(message.content, 4);

    const CGFloat start = std::floor(icon->frame().size.width + name->frame().size.width);
    // With a name 100 wide, pieces 56 and room 90, this gives 90 + 118 + 56 + 5 = 269. The placing
    // below agrees: it starts at 18 + 5 = 23 and adds 100, 56 and 90.
    auto line = clearLine(0, room->frame().size.width + start + widthOf(pieces) + 5, kBarHeight);
    icon->setFrame(CGRectMake(0, (kBarHeight - 18) * 0.5, 18, 18));
    line->addSubview(icon);
    CGFloat x = placeInLine(*line, {name}, std::floor(icon->frame().size.width + 5), kBarHeight);
    x = placeInLine(*line, pieces, x, kBarHeight);
    placeInLine(*line, {room}, x, kBarHeight);
    return line;
}

std::shared_ptr<UIView> CreateMarquee::createFlyScreenMarqueeView(const BroadcastMessage& message)
{
    auto name = fittedLabel(message.nickName + "说：", UIColor::whiteColor());
    auto pieces = contentPieces(message.content, 11);
    // The 55 is the logo's 50 plus a gap of 5. Without a logo the text starts at 0, and the 5 in
    // the width is left free at the right end.
    const CGFloat lead = message.isVipUser ? 55 : 0;
    auto line = clearLine(100, (message.isVipUser ? 55 : 5) + name->frame().size.width + widthOf(pieces), kFlyHeight);
    line->setTag(kFlyScreenTag);
    if (message.isVipUser) {
        auto logo = std::make_shared<UIImageView>(CGRectMake(0, 0, kFlyHeight, kFlyHeight));
        UIImageViewWebCache::setImageWithURL(*logo, message.userLogo);
        line->addSubview(logo);
    }
    const CGFloat x = placeInLine(*line, {name}, lead, kFlyHeight);
    placeInLine(*line, pieces, x, kFlyHeight);
    return line;
}

std::shared_ptr<UIView> CreateMarquee::createAgreeVodedSongView(const std::string& text)
{
    auto box = std::make_shared<UIView>(CGRectMake(67, 80, 185, 77));
    box->setTag(kSongBoxTag);
    box->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    box->layer().setCornerRadius(5);
    box->setClipsToBounds(true);
    // Inset by 5 on all sides: 185 - 10 = 175 and 77 - 10 = 67. The box does not grow with its
    // text, which is held to four lines.
    auto label = std::make_shared<UILabel>(CGRectMake(5, 5, 175, 67));
    label->setNumberOfLines(4);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(text);
    box->addSubview(label);
    return box;
}
