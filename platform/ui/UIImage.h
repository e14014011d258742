#pragma once
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace lumora {

// A decoded bitmap (PNG or JPEG) with its scale: size() is in points, the pixels are
// size() x scale(). A resizable copy shares the pixels and adds cap insets, which keep the
// corners as they are and stretch the middle. Loading functions answer null for a file that is
// missing or cannot be decoded.
class UIImage {
public:
    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    // From the bundle by name ("dir/name.png", or without extension for PNG), preferring the
    // "@2x" file. Cached until clearCache(); a name with no picture is logged, once until then.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    static std::shared_ptr<UIImage> imageWithData(const std::vector<uint8_t>& data, double scale = 1);
    // Adopts a reference to an ARGB32 or RGB24 image surface.
    static std::shared_ptr<UIImage> imageWithSurface(cairo_surface_t* surface, double scale);
    static void clearCache();

    CGSize size() const;
    double scale() const { return m_scale; }
    UIEdgeInsets capInsets() const { return m_capInsets; }
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;
    // The left and top caps as given; the right and bottom caps leave one pixel to stretch.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;

    // Draws into `rect` of the current context (or of `cr`), honouring the cap insets.
    void drawInRect(const CGRect& rect) const;
    void draw(cairo_t* cr, const CGRect& rect) const;

    int pixelWidth() const;
    int pixelHeight() const;
    // 0xAARRGGBB, premultiplied, or 0 outside the image.
    uint32_t pixelAt(int x, int y) const;
    cairo_surface_t* surface() const { return m_surface; }
    bool writePNG(const std::string& path) const;

private:
    UIImage(cairo_surface_t* surface, double scale, UIEdgeInsets caps = {});
    void drawPart(cairo_t* cr, const CGRect& source, const CGRect& dest) const;

    cairo_surface_t* m_surface;
    double m_scale;
    UIEdgeInsets m_capInsets;
};

} // namespace lumora
