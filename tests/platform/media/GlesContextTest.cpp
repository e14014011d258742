/*
 * Creates an OpenGL ES context, clears a 4 x 4 offscreen framebuffer to a known colour and reads
 * one pixel back. The context must be current for every GL call, so the objects are deleted before
 * it is left.
 */
#include "platform/media/GlesContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <gtest/gtest.h>

#include <array>

namespace lumora {
namespace {

TEST(GlesContextTest, DrawsIntoAFramebufferThatReadsBack)
{
    auto context = GlesContext::create();
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->makeCurrent());
    GLuint framebuffer = 0, renderbuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // Clearing or reading an incomplete framebuffer is a GL error, so the test stops here if the
    // attachment was not accepted.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<uint8_t, 4> pixel{};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 255);
    // 0.5 x 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);

    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
    context->leave();
    EXPECT_FALSE(context->isCurrent());
}

} // namespace
} // namespace lumora
