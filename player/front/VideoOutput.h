#pragma once
#include "player/front/GlesPictureDrawer.h"
#include "player/front/PictureFit.h"
#include "player/front/PictureScaler.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct DecodedFrame;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The picture a player view shows: each new decoded picture is converted once, at the view's
// size in pixels, into an image the view paints as it is. The conversion runs on the CPU
// (libswscale) unless a GL that renders on a GPU is there. Draws run on the main thread; the lock orders a draw against the view's teardown.
class VideoOutput {
public:
    enum class Drawing { automatic, gles };
    // Decides once whether views draw with GL (only on a GPU) and says so in the log; the first
    // view does it when nothing has before. True: with GL.
    static bool prepareDrawing();
    // Null only when `gles` is asked for and GL cannot be set up.
    static std::unique_ptr<VideoOutput> create(int backingWidth, int backingHeight,
                                               Drawing drawing = Drawing::automatic);
    ~VideoOutput();
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // Draws the picture; false when it is the one drawn last (nothing changed).
    bool draw(const DecodedFrame& picture);
    // 1 when no draw is in progress.
    int renderFinished() const { return m_renderFinished; }
    // True: the picture covers the whole view, centred, and what overflows is cut off; false
    // (the default): the whole picture shows inside the view.
    void setFillsView(bool fills);
    int backingWidth() const { return m_width; }
    int backingHeight() const { return m_height; }
    bool drawsWithGles() const { return m_gles != nullptr; }
    // The last drawn picture, RGBA rows from the top.
    std::vector<uint8_t> readPixels();
    // Paints the last drawn picture over `width` x `height` of the context's user space.
    void paint(cairo_t* cr, double width, double height);

private:
    VideoOutput(int width, int height);
    const PictureFit& fitFor(int pictureWidth, int pictureHeight);

    std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    cairo_surface_t* m_image = nullptr; // what the view shows, 32-bit xRGB
    std::unique_ptr<GlesPictureDrawer> m_gles;
    PictureScaler m_scaler;
    PictureFit m_fit;
    int m_fittedWidth = 0; // the picture size the fit was made for; 0: stale
    int m_fittedHeight = 0;
    PictureFit m_resizedFit; // the same place for a picture of another size
    bool m_fillsView = false;
    int m_renderFinished = 1;
    // The picture drawn last, to know a repeated draw of it.
    const DecodedFrame* m_lastFrame = nullptr;
    const uint8_t* m_lastPlane = nullptr;
    int64_t m_lastPts = 0;
};
