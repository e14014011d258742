#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace lumora {

// Text laid out with Pango in points. Measuring and drawing share one layout, so a width a test
// measures is the width that is drawn, at any rendering scale.
class TextLayout {
public:
    struct Style {
        UIFont font;
        CGSize constraint{}; // a width or height of 0 leaves that direction unbounded
        int numberOfLines = 0;  // 0: as many as the constraint allows
        NSLineBreakMode lineBreakMode = NSLineBreakByWordWrapping;
        NSTextAlignment alignment = NSTextAlignmentLeft;
        bool underline = false; // a single line under the whole text
        bool operator==(const Style&) const = default;
    };

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out anew only when the text or the style changed.
    void update(const std::string& text, const Style& style);
    // The size of the lines shown, rounded up to whole points.
    CGSize size() const { return m_size; }
    // Draws the lines shown with their top-left at `origin`, aligned within the constraint's width.
    void draw(cairo_t* cr, CGPoint origin, const UIColor& color) const;

    static CGSize measure(const std::string& text, const Style& style);
    // The width to wrap the text at: the style's, unless the last of its lines would hold one
    // character alone; then the narrowest that keeps as many lines, which evens them out.
    static CGFloat widthLeavingNoLoneCharacter(const std::string& text, const Style& style);
    // The calling thread's Pango context that every layout of text uses, so that other text
    // drawers measure as this one does.
    static PangoContext* sharedContext();

private:
    // Every line laid out is shown, none is cut: the text's own lines.
    bool showsWhole() const { return !m_clipped; }
    size_t charactersOfLastLine() const;

    PangoLayout* m_layout;
    std::string m_text;
    Style m_style;
    bool m_laidOut = false;
    int m_linesShown = 0;
    bool m_clipped = false;
    CGSize m_size;
};

} // namespace lumora
