#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// What the contest's panel and rules dialog share of their look.
namespace VoteLook {

inline constexpr const char* kPink = "#ee477d";
inline constexpr const char* kPurple = "#651b94";
inline constexpr const char* kVoteTitle = "投  票";

// A clear label in the system font of that size, the colour ("#RRGGBB") and alignment given.
std::shared_ptr<lumora::UILabel> labelWithFrame(const lumora::CGRect& frame, lumora::CGFloat fontSize,
                                                const std::string& hexColour, lumora::NSTextAlignment alignment);
// A filled rectangle, for the panel's lines and areas.
std::shared_ptr<lumora::UIView> filledView(const lumora::CGRect& frame, const std::string& hexColour);
// The wide pink button of the panel and the dialog: stretchable backgrounds (caps 3, 3) of the
// resting and pressed pictures, a 15-point title.
std::shared_ptr<lumora::UIButton> submitButton(const lumora::CGRect& frame, const std::string& title);
// The stretchable (caps 3, 3) bundle picture.
std::shared_ptr<lumora::UIImage> stretchable(const std::string& name);

} // namespace VoteLook
