#pragma once
#include "platform/media/GlesContext.h"
#include "player/front/PictureFit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DecodedFrame;

// Draws decoded 4:2:0 pictures on the GPU: three luminance textures (Y, U, V) turned into RGB
// by a GLES2 program, into a framebuffer of the view's size, read back as xRGB rows.
class GlesPictureDrawer {
public:
    // Null when GL cannot be set up; `failure` says why.
    static std::unique_ptr<GlesPictureDrawer> create(int width, int height, std::string& failure);
    ~GlesPictureDrawer();
    GlesPictureDrawer(const GlesPictureDrawer&) = delete;
    GlesPictureDrawer& operator=(const GlesPictureDrawer&) = delete;

    // True when the GL renders on the CPU (Mesa's llvmpipe, softpipe or swrast).
    bool rendersInSoftware() const { return m_software; }
    // Draws the picture and writes the whole view into `pixels` (32-bit xRGB rows from the top).
    void draw(const DecodedFrame& picture, const PictureFit& fit, uint8_t* pixels, int stride);

private:
    GlesPictureDrawer() = default;
    bool setUpFramebuffer(std::string& failure);
    bool setUpProgram();
    void upload(int index, int width, int height, const uint8_t* plane);

    std::unique_ptr<lumora::GlesContext> m_context;
    unsigned m_framebuffer = 0;
    unsigned m_renderbuffer = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned m_program = 0;
    int m_matrixUniform = -1;
    int m_samplerUniforms[3] = {-1, -1, -1};
    unsigned m_textures[3] = {0, 0, 0};
    bool m_software = false;
    std::vector<uint8_t> m_readBack;
};
