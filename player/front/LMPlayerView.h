#pragma once
#include "platform/ui/UIView.h"
#include "player/front/VideoOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DecodedFrame;

// The player's picture view: the video output draws each new picture once at the view's size in
// pixels, and the view shows the last drawn picture when the window draws.
class LMPlayerView : public lumora::UIView {
public:
    // Null only when GL drawing is asked for and cannot be set up.
    static std::shared_ptr<LMPlayerView> create(const lumora::CGRect& frame,
                                                VideoOutput::Drawing drawing = VideoOutput::Drawing::automatic);
    ~LMPlayerView() override;

    // The engine's draw function; `view` is an LMPlayerView. The view redraws when the picture is new.
    static void drawPicture(void* view, const DecodedFrame* picture);
    // 1 when no draw is in progress (and when there is no output).
    int getGlRenderFinishedStatue() const;
    // True: the picture covers the view and is cropped; false: it fits inside.
    void setFillsView(bool fills);
    // The last drawn picture, RGBA rows from the top, at backingWidth x backingHeight.
    std::vector<uint8_t> readPixels() const;
    int backingWidth() const;
    int backingHeight() const;

    void drawRect(const lumora::CGRect& rect) override;

    explicit LMPlayerView(const lumora::CGRect& frame);

private:
    std::unique_ptr<VideoOutput> m_output;
    bool m_drewPicture = false;
};
