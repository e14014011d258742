#pragma once
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// The spinner with a grey text beside it that every loading row of the client shows.
struct LoadingIndicator {
    std::shared_ptr<lumora::UIActivityIndicatorView> spinner;
    std::shared_ptr<lumora::UILabel> label;

    // Adds a spinner of `style` (not started) and a left-aligned 14-point text in grey 85 to
    // `container`.
    static LoadingIndicator addTo(lumora::UIView& container, const lumora::CGRect& spinnerFrame,
                                  const lumora::CGRect& labelFrame, const std::string& text,
                                  lumora::UIActivityIndicatorViewStyle style);

    // The width of a loading text: 14-point system font within 300 x 30, wrapping by words.
    static lumora::CGFloat textWidth(const std::string& text);

    // Sets the text and centres spinner and text across `width` (the spinner's y stays).
    void centre(lumora::CGFloat width, const std::string& text) const;
};

inline constexpr const char* kLoadingText = "正在载入...";
