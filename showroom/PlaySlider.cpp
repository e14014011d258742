/*
 * Picks track and thumb images by style number and puts them on the slider; the switch gathers the
 * images first, and one shared tail applies them.
 */
#include "showroom/PlaySlider.h"

#include "showroom/QivImage.h"

using namespace lumora;

namespace {

std::shared_ptr<UIImage> named(const std::string& name)
{
    return UIImage::imageNamed(name);
}

std::shared_ptr<UIImage> leftCapped(std::shared_ptr<UIImage> image, int cap)
{
    // A missing image stays null instead of being dereferenced.
    return image ? image->stretchableImageWithLeftCapWidth(cap, 0) : nullptr;
}

std::shared_ptr<UIImage> rightCapped(std::shared_ptr<UIImage> image, int cap)
{
    // Only the right end keeps its shape; the left inset is 0, so the rest stretches.
    return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 0, 0, cap)) : nullptr;
}

} // namespace

void PlaySlider::setSliderImage(int style)
{
    struct Skin {
        std::shared_ptr<UIImage> minimum, maximum, thumb, thumbPressed;
    };
    Skin skin;
    switch (style) {
    case 0:
        skin = {leftCapped(named("curplayprogress"), 3), rightCapped(named("playprogressbg"), 3),
                named("controlprogressbtnn"), named("controlprogressbtnp")};
        break;
    case 1:
    case 3: {
        const std::string& folder = QivImage::kFolder;
        auto dot = named(folder + "videodot.png");
        skin = {leftCapped(named(folder + "videoslidergreen.png"), 4),
                leftCapped(named(folder + "videoslidergray.png"), 4), dot, dot};
        break;
    }
    case 2:
        skin = {leftCapped(named("curaudioprogress"), 3), rightCapped(named("audioprogressbg"), 3),
                named("audiocontrolbtnn"), named("audiocontrolbtnp")};
        break;
    default:
        // Leaves before the setters, so the slider keeps the skin it had.
        return;
    }
    setMinimumTrackImage(skin.minimum, UIControlStateNormal);
    setMaximumTrackImage(skin.maximum, UIControlStateNormal);
    setThumbImage(skin.thumb, UIControlStateNormal);
    // The pressed thumb serves both the selected and the highlighted state; styles 1 and 3 use one
    // dot throughout.
    setThumbImage(skin.thumbPressed, UIControlStateSelected);
    setThumbImage(skin.thumbPressed, UIControlStateHighlighted);
}
