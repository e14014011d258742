#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <string>

// The plain parts the song rows are made of.
namespace SongRowViews {

// A clear, left-aligned label in the system font of `fontSize`, added to `parent`.
std::shared_ptr<lumora::UILabel> label(lumora::UIView& parent, const lumora::CGRect& frame, lumora::UIColor colour,
                                       lumora::CGFloat fontSize);
// An image view showing the bundle image `named` (nothing when it is missing), added to `parent`.
std::shared_ptr<lumora::UIImageView> image(lumora::UIView& parent, const lumora::CGRect& frame, const std::string& named);

} // namespace SongRowViews
