#pragma once
#include <string>

// One piece of a split chat text: a run of text, or an emoji code to draw as its picture.
struct RichTextInfo {
    bool isPicture = false;
    std::string content;

    bool operator==(const RichTextInfo&) const = default;
};
