#pragma once
#include "platform/media/GlesContext.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct DecodedFrame;

// The drawing of decoded 4:2:0 pictures: three luminance textures (Y, U, V) turned into RGB by
// a GLES2 program, into a framebuffer of the view's size in pixels. Everything runs on the main
// thread; the lock orders a draw against the view's teardown.
class VideoOutput {
public:
    // Null on failure (logged as the steps fail).
    static std::unique_ptr<VideoOutput> create(int backingWidth, int backingHeight);
    ~VideoOutput();
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // The engine's draw function; `output` is a VideoOutput.
    static void draw(void* output, const DecodedFrame* picture);
    void draw(const DecodedFrame& picture);
    // 1 when no draw is in progress.
    int renderFinished() const { return m_renderFinished; }
    // True: the picture covers the whole view, centred, and what overflows is cut off; false
    // (the default): the whole picture shows inside the view.
    void setFillsView(bool fills);
    int backingWidth() const { return m_width; }
    int backingHeight() const { return m_height; }
    // The last drawn picture, RGBA rows from the top.
    std::vector<uint8_t> readPixels();

private:
    VideoOutput() = default;
    bool setUpFramebuffer();
    bool setUpProgram();
    void fit(int pictureWidth, int pictureHeight);
    void upload(int index, int width, int height, const uint8_t* plane);

    std::mutex m_lock;
    std::unique_ptr<lumora::GlesContext> m_context;
    unsigned m_framebuffer = 0;
    unsigned m_renderbuffer = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned m_program = 0;
    int m_matrixUniform = -1;
    int m_samplerUniforms[3] = {-1, -1, -1};
    unsigned m_textures[3] = {0, 0, 0};
    float m_vertices[8] = {};
    bool m_geometryStale = true;
    bool m_fillsView = false;
    int m_renderFinished = 1;
};
