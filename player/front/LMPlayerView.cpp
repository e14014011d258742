#include "player/front/LMPlayerView.h"

#include "player/front/VideoOutput.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIScreen.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

using namespace lumora;

LMPlayerView::LMPlayerView(const CGRect& frame) : UIView(frame) {}

LMPlayerView::~LMPlayerView() = default;

std::shared_ptr<LMPlayerView> LMPlayerView::create(const CGRect& frame)
{
    auto view = std::make_shared<LMPlayerView>(frame);
    const double scale = UIScreen::mainScreen().scale();
    view->m_output = VideoOutput::create(int(std::lround(frame.size.width * scale)),
                                         int(std::lround(frame.size.height * scale)));
    if (!view->m_output)
        return nullptr;
    view->setBackgroundColor(UIColor::blackColor());
    return view;
}

void LMPlayerView::drawPicture(void* view, const DecodedFrame* picture)
{
    auto* self = static_cast<LMPlayerView*>(view);
    if (!self || !picture)
        return;
    self->m_output->draw(*picture);
    self->setNeedsDisplay();
}

int LMPlayerView::getGlRenderFinishedStatue() const
{
    return m_output ? m_output->renderFinished() : 1;
}

void LMPlayerView::setFillsView(bool fills)
{
    if (m_output)
        m_output->setFillsView(fills);
}

std::vector<uint8_t> LMPlayerView::readPixels() const
{
    return m_output ? m_output->readPixels() : std::vector<uint8_t>{};
}

int LMPlayerView::backingWidth() const
{
    return m_output ? m_output->backingWidth() : 0;
}

int LMPlayerView::backingHeight() const
{
    return m_output ? m_output->backingHeight() : 0;
}

void LMPlayerView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const std::vector<uint8_t> rgba = readPixels();
    if (!cr || rgba.empty())
        return;
    const int width = backingWidth(), height = backingHeight();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* source = rgba.data() + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, source += 4)
            row[x] = uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_scale(cr, bounds().size.width / width, bounds().size.height / height);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}
