/*
 * Joins the engine's draw function to the window's drawing. create makes a video output of the
 * view's size in pixels; drawPicture hands it a frame and asks for a redraw; drawRect later paints
 * what the output holds, so a redraw needs no new frame.
 */
#include "player/front/LMPlayerView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIScreen.h"

#include <cmath>
#include <utility>

using namespace lumora;

// Public for make_shared. A view made without create has no output, which is why the getters,
// setFillsView and drawRect test for one.
LMPlayerView::LMPlayerView(const CGRect& frame) : UIView(frame) {}

LMPlayerView::~LMPlayerView() = default;

std::shared_ptr<LMPlayerView> LMPlayerView::create(const CGRect& frame, VideoOutput::Drawing drawing)
{
    auto view = std::make_shared<LMPlayerView>(frame);
    // Points become pixels: 187.5 points at scale 3 are 562.5, rounded to 563.
    const double scale = UIScreen::mainScreen().scale();
    view->m_output = VideoOutput::create(int(std::lround(frame.size.width * scale)),
                                         int(std::lround(frame.size.height * scale)), drawing);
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
    if (!self->m_output->draw(*picture))
        return;
    self->setNeedsDisplay();
    // The moment a viewer first sees the stream, for whoever times the way into a room.
    if (!std::exchange(self->m_drewPicture, true))
        Log::write("first picture drawn");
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
    // Painted at the size in points; the output itself is in pixels.
    if (cairo_t* cr = UIGraphicsGetCurrentContext(); cr && m_output)
        m_output->paint(cr, bounds().size.width, bounds().size.height);
}
