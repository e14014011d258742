#include "player/front/VideoOutput.h"

#include "player/engine/DecodedFrame.h"
#include "platform/foundation/Log.h"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace {

// The same share of a picture of another length: the span scaled, kept even and inside it.
void rescaleSpan(int fittedLength, int length, int& start, int& size)
{
    const int even = std::max(length & ~1, 2);
    start = int(int64_t(start) * length / fittedLength) & ~1;
    size = std::clamp(int(int64_t(size) * length / fittedLength) & ~1, 2, std::max(even - start, 2));
    start = std::min(start, even - size);
}

} // namespace

VideoOutput::VideoOutput(int width, int height)
    : m_width(width), m_height(height), m_image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
{
}

VideoOutput::~VideoOutput()
{
    std::lock_guard guard(m_lock);
    m_gles.reset();
    cairo_surface_destroy(m_image);
}

// Learnt once, from the machine's GL and a small GL set-up: a GL that renders on the CPU costs
// more than converting the picture straight to its drawn size, so the views do not set it up.
bool VideoOutput::prepareDrawing()
{
    static const bool gpu = [] {
        std::string failure;
        std::unique_ptr<GlesPictureDrawer> probe;
        if (lumora::GlesContext::machineGl() != lumora::MachineGl::Cpu)
            probe = GlesPictureDrawer::create(2, 2, failure);
        if (failure.empty() && (!probe || probe->rendersInSoftware()))
            failure = "GL renders in software";
        const bool usable = probe && failure.empty();
        lumora::Log::write(usable ? "OK setup GL" : failure + "; video is converted on the CPU");
        return usable;
    }();
    return gpu;
}

std::unique_ptr<VideoOutput> VideoOutput::create(int backingWidth, int backingHeight, Drawing drawing)
{
    std::unique_ptr<VideoOutput> output(new VideoOutput(std::max(backingWidth, 1), std::max(backingHeight, 1)));
    if (cairo_surface_status(output->m_image) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    std::string failure;
    if (drawing == Drawing::gles || prepareDrawing())
        output->m_gles = GlesPictureDrawer::create(output->m_width, output->m_height, failure);
    if (drawing == Drawing::gles && !output->m_gles)
        return nullptr;
    return output;
}

void VideoOutput::setFillsView(bool fills)
{
    std::lock_guard guard(m_lock);
    m_fillsView = fills;
    m_fittedWidth = m_fittedHeight = 0;
}

// The picture fills the view as far as its aspect ratio allows (or covers it), centred; fitted
// once per view, so a stream whose picture size changes keeps its place on the screen.
const PictureFit& VideoOutput::fitFor(int pictureWidth, int pictureHeight)
{
    if (!m_fittedWidth) {
        m_fit = PictureFit::of(pictureWidth, pictureHeight, m_width, m_height, m_fillsView);
        m_fittedWidth = pictureWidth;
        m_fittedHeight = pictureHeight;
        cairo_surface_flush(m_image);
        std::fill_n(cairo_image_surface_get_data(m_image), size_t(cairo_image_surface_get_stride(m_image)) * m_height,
                    uint8_t(0));
        cairo_surface_mark_dirty(m_image);
    }
    if (pictureWidth == m_fittedWidth && pictureHeight == m_fittedHeight)
        return m_fit;
    m_resizedFit = m_fit;
    rescaleSpan(m_fittedWidth, pictureWidth, m_resizedFit.sourceX, m_resizedFit.sourceWidth);
    rescaleSpan(m_fittedHeight, pictureHeight, m_resizedFit.sourceY, m_resizedFit.sourceHeight);
    return m_resizedFit;
}

bool VideoOutput::draw(const DecodedFrame& picture)
{
    const int width = picture.size, height = picture.height;
    if (width < 2 || height < 2 || !picture.y || !picture.u || !picture.v)
        return false;
    std::lock_guard guard(m_lock);
    // The scheduler hands the current picture over at every tick; it is converted once.
    if (&picture == m_lastFrame && picture.y == m_lastPlane && picture.pts == m_lastPts)
        return false;
    m_renderFinished = 0;
    const PictureFit& fit = fitFor(width, height);
    cairo_surface_flush(m_image);
    uint8_t* pixels = cairo_image_surface_get_data(m_image);
    const int stride = cairo_image_surface_get_stride(m_image);
    if (m_gles)
        m_gles->draw(picture, fit, pixels, stride);
    else
        m_scaler.draw(picture, fit, pixels, stride);
    cairo_surface_mark_dirty(m_image);
    m_lastFrame = &picture;
    m_lastPlane = picture.y;
    m_lastPts = picture.pts;
    m_renderFinished = 1;
    return true;
}

std::vector<uint8_t> VideoOutput::readPixels()
{
    std::lock_guard guard(m_lock);
    cairo_surface_flush(m_image);
    const uint8_t* data = cairo_image_surface_get_data(m_image);
    const int stride = cairo_image_surface_get_stride(m_image);
    std::vector<uint8_t> rows(size_t(m_width) * m_height * 4);
    uint8_t* out = rows.data();
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < m_width; ++x, out += 4) {
            out[0] = uint8_t(row[x] >> 16);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x]);
            out[3] = 255;
        }
    }
    return rows;
}

void VideoOutput::paint(cairo_t* cr, double width, double height)
{
    std::lock_guard guard(m_lock);
    cairo_save(cr);
    cairo_scale(cr, width / m_width, height / m_height);
    cairo_set_source_surface(cr, m_image, 0, 0);
    // Drawn at its own size the image is copied as it is; a smaller screen (the recorder's
    // comparison) takes it at bilinear cost.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}
