/*
 * Loads, caches and draws images backed by cairo surfaces. imageNamed resolves a bundle name to a
 * file, preferring the @2x variant, and goes through imageWithContentsOfFile and imageWithData to
 * the decoder. Sizes and caps are in points, while the surface is in pixels, with the scale
 * between them. draw cuts the image into a three by three grid by its cap insets and hands each
 * cell to drawPart.
 */
#include "platform/ui/UIImage.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/UIGraphics.h"

#include <cairo.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>

namespace lumora {

namespace {

std::map<std::string, std::shared_ptr<UIImage>>& cache()
{
    // The cache holds strong references, so a named image stays in memory until clearCache.
    static std::map<std::string, std::shared_ptr<UIImage>> images;
    return images;
}

// "dir/name.png" -> "dir/name@2x.png".
std::filesystem::path retinaVariant(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    return p.replace_filename(path.stem().string() + "@2x" + path.extension().string());
}

bool isRetinaName(const std::filesystem::path& path)
{
    std::string stem = path.stem().string();
    // The length test keeps a file named just "@2x" from counting as a retina variant.
    return stem.size() > 3 && stem.ends_with("@2x");
}

// Names already reported missing since the cache was last cleared.
std::set<std::string>& reportedMissing()
{
    static std::set<std::string> names;
    return names;
}

// A screen asking for a picture the bundle lacks draws a hole: say so once per name.
void reportMissing(const std::string& name)
{
    if (reportedMissing().insert(name).second)
        Log::write("picture not in bundle: " + name);
}

} // namespace

// Takes over one reference to the surface, which the destructor releases; callers that keep their
// own must add one first. A scale of zero or less becomes 1, so size() can divide by it.
UIImage::UIImage(cairo_surface_t* surface, double scale, UIEdgeInsets caps)
    : m_surface(surface), m_scale(scale > 0 ? scale : 1), m_capInsets(caps)
{
}

UIImage::~UIImage()
{
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // The key is the name as asked for, so "icon" and "icon.png" are cached separately.
    if (auto it = cache().find(name); it != cache().end())
        return it->second;
    std::filesystem::path path = AppFolders::bundle() / name;
    if (!path.has_extension())
        path += ".png";
    std::shared_ptr<UIImage> image;
    if (!isRetinaName(path))
        image = imageWithContentsOfFile(retinaVariant(path).string());
    if (!image)
        image = imageWithContentsOfFile(path.string());
    // Failures are not cached, so a missing picture is looked for again on the next request.
    if (image)
        cache()[name] = image;
    else
        reportMissing(name);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    auto bytes = readWholeFile(path);
    if (!bytes)
        return nullptr;
    return imageWithData(*bytes, isRetinaName(path) ? 2 : 1);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data, double scale)
{
    cairo_surface_t* surface = ImageDecoder::decode(data);
    if (!surface)
        return nullptr;
    return std::shared_ptr<UIImage>(new UIImage(surface, scale));
}

std::shared_ptr<UIImage> UIImage::imageWithSurface(cairo_surface_t* surface, double scale)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Adds a reference for the image, leaving the caller's own untouched.
    return std::shared_ptr<UIImage>(new UIImage(cairo_surface_reference(surface), scale));
}

void UIImage::clearCache()
{
    cache().clear();
    // Names still missing after this are reported once more.
    reportedMissing().clear();
}

int UIImage::pixelWidth() const
{
    return cairo_image_surface_get_width(m_surface);
}

int UIImage::pixelHeight() const
{
    return cairo_image_surface_get_height(m_surface);
}

CGSize UIImage::size() const
{
    // 200 pixels at scale 2 measure 100 points.
    return {pixelWidth() / m_scale, pixelHeight() / m_scale};
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const
{
    // The new image shares the pixels and differs only in its caps; this one is unchanged.
    return std::shared_ptr<UIImage>(new UIImage(cairo_surface_reference(m_surface), m_scale, insets));
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    CGSize s = size();
    // The far cap is whatever leaves a one point middle to stretch: a 21 point wide image with a
    // left cap of 10 gets a right cap of 21 - 10 - 1 = 10. A zero cap gives zero on both sides, so
    // that whole axis stretches.
    UIEdgeInsets caps{double(topCapHeight), double(leftCapWidth), topCapHeight > 0 ? s.height - topCapHeight - 1 : 0,
                      leftCapWidth > 0 ? s.width - leftCapWidth - 1 : 0};
    return resizableImageWithCapInsets(caps);
}

uint32_t UIImage::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    // Cairo requires a flush before the pixels are read directly, so that pending drawing is
    // included.
    cairo_surface_flush(m_surface);
    const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    // The stride counts bytes while x counts 32-bit pixels, hence the cast after the row is found.
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    // RGB24 leaves the top byte unused, so it is set to opaque here.
    return cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_RGB24 ? pixel | 0xFF000000u : pixel;
}

bool UIImage::writePNG(const std::string& path) const
{
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void UIImage::drawInRect(const CGRect& rect) const
{
    // Outside a drawing scope there is no context and nothing is drawn.
    if (cairo_t* cr = UIGraphicsGetCurrentContext())
        draw(cr, rect);
}

void UIImage::draw(cairo_t* cr, const CGRect& rect) const
{
    if (rect.isEmpty())
        return;
    const UIEdgeInsets& c = m_capInsets;
    CGSize s = size();
    // Source columns and rows (in points) against destination ones: caps keep their size,
    // the middle takes the rest. Caps wider than the destination shrink in proportion.
    auto split = [](CGFloat lead, CGFloat trail, CGFloat source, CGFloat dest, CGFloat origin) {
        // With caps of 10 and 10 on a 21 point source, a destination of 100 splits at 0, 10, 90,
        // 100. A destination of 10 gives shrink 0.5 and splits at 0, 5, 5, 10, leaving no middle.
        // Without caps, the middle is the whole image.
        CGFloat shrink = lead + trail > dest && lead + trail > 0 ? dest / (lead + trail) : 1;
        std::array<CGFloat, 4> src{0, lead, source - trail, source};
        std::array<CGFloat, 4> dst{origin, origin + lead * shrink, origin + dest - trail * shrink, origin + dest};
        return std::pair{src, dst};
    };
    auto [sx, dx] = split(c.left, c.right, s.width, rect.width(), rect.minX());
    auto [sy, dy] = split(c.top, c.bottom, s.height, rect.height(), rect.minY());
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawPart(cr, CGRectMake(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]),
                     CGRectMake(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]));
}

void UIImage::drawPart(cairo_t* cr, const CGRect& source, const CGRect& dest) const
{
    // Cells with no area are normal, from zero caps or a squeezed middle; skipping them also
    // avoids a division by zero in the scale below.
    if (source.size.width <= 0 || source.size.height <= 0 || dest.size.width <= 0 || dest.size.height <= 0)
        return;
    // Source cells are in points, so they are scaled to pixels. A surface of its own for the cell
    // keeps filtering from picking up pixels of the neighbouring cells.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(
        m_surface, source.origin.x * m_scale, source.origin.y * m_scale, source.size.width * m_scale,
        source.size.height * m_scale);
    cairo_save(cr);
    cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
    // Needed because the padded source has no outer limit: without the clip, the paint would spill
    // past this cell.
    cairo_clip(cr);
    cairo_translate(cr, dest.origin.x, dest.origin.y);
    // Maps source pixels to destination points: 10 points at scale 2 are 20 pixels, and filling 80
    // points takes a factor of 4.
    cairo_scale(cr, dest.size.width / (source.size.width * m_scale), dest.size.height / (source.size.height * m_scale));
    cairo_set_source_surface(cr, part, 0, 0);
    // Repeats the edge pixels outward, so a stretched cell does not fade to transparent at its
    // borders and leave seams.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    // Restores the clip, transform and source, so the next cell starts from the caller's
    // coordinates.
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

} // namespace lumora
