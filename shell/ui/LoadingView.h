#pragma once
#include "platform/ui/UIView.h"

#include <string>

// The wait panel and the short text toast that any view can show.
namespace LoadingView {

// The wait panel is found again by this tag.
inline constexpr int kLoadingViewTag = 3455899;

void showLoadingView(lumora::UIView& view);
// A clear panel over the view with a spinner and the text centred; nothing when a panel is
// already up (the first text stays).
void showLoadingViewWithString(lumora::UIView& view, const std::string& text);
// Removes the panel on a later turn of the main loop; safe from any thread. A panel asked for
// again before that turn stays up.
void hideLoadingView(lumora::UIView& view);
// A one-line text toast 40 points below the centre, gone after 1.5 s.
void showHudMessage(lumora::UIView& view, const std::string& text);

} // namespace LoadingView
