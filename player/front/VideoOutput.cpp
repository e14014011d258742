#include "player/front/VideoOutput.h"

#include "player/engine/DecodedFrame.h"
#include "platform/foundation/Log.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const char* const kVertexShader = R"(
attribute vec4 position;
attribute vec2 texcoord;
uniform mat4 modelViewProjectionMatrix;
varying vec2 v_texcoord;
void main()
{
    gl_Position = modelViewProjectionMatrix * position;
    v_texcoord = texcoord.xy;
}
)";

// Full-range BT.601, with no offset or scaling of y.
const char* const kFragmentShader = R"(
varying highp vec2 v_texcoord;
uniform sampler2D s_texture_y;
uniform sampler2D s_texture_u;
uniform sampler2D s_texture_v;
void main()
{
    highp float y = texture2D(s_texture_y, v_texcoord).r;
    highp float u = texture2D(s_texture_u, v_texcoord).r - 0.5;
    highp float v = texture2D(s_texture_v, v_texcoord).r - 0.5;
    highp float r = y + 1.402 * v;
    highp float g = y - 0.344 * u - 0.714 * v;
    highp float b = y + 1.772 * u;
    gl_FragColor = vec4(r, g, b, 1.0);
}
)";

const GLfloat kMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
const GLfloat kTexCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

GLuint compileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    if (!shader) {
        std::fprintf(stderr, "Failed to create shader %d\n", type);
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        std::fprintf(stderr, "Failed to compile shader:\n%s\n", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<VideoOutput> VideoOutput::create(int backingWidth, int backingHeight)
{
    std::unique_ptr<VideoOutput> output(new VideoOutput);
    output->m_context = lumora::GlesContext::create();
    if (!output->m_context || !output->m_context->makeCurrent()) {
        lumora::Log::write("failed to setup EAGLContext");
        return nullptr;
    }
    output->m_width = std::max(backingWidth, 1);
    output->m_height = std::max(backingHeight, 1);
    if (!output->setUpFramebuffer() || !output->setUpProgram())
        return nullptr;
    std::printf("OK setup GL programm \n");
    lumora::Log::write("OK setup GL");
    return output;
}

bool VideoOutput::setUpFramebuffer()
{
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        lumora::Log::write("failed to make complete framebuffer object " + hex(status));
        return false;
    }
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        lumora::Log::write("failed to setup GL " + hex(error));
        return false;
    }
    return true;
}

bool VideoOutput::setUpProgram()
{
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    m_program = glCreateProgram();
    bool ok = vertex && fragment;
    if (ok) {
        glAttachShader(m_program, vertex);
        glAttachShader(m_program, fragment);
        glBindAttribLocation(m_program, 0, "position");
        glBindAttribLocation(m_program, 1, "texcoord");
        glLinkProgram(m_program);
        GLint status = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &status);
        if (!status)
            std::fprintf(stderr, "Failed to link program %d \n", m_program);
        ok = status;
    }
    if (ok) {
        glValidateProgram(m_program);
        GLint status = 0;
        glGetProgramiv(m_program, GL_VALIDATE_STATUS, &status);
        if (!status)
            std::fprintf(stderr, "Failed to validate program %d\n", m_program);
        ok = status;
    }
    if (ok) {
        m_matrixUniform = glGetUniformLocation(m_program, "modelViewProjectionMatrix");
        m_samplerUniforms[0] = glGetUniformLocation(m_program, "s_texture_y");
        m_samplerUniforms[1] = glGetUniformLocation(m_program, "s_texture_u");
        m_samplerUniforms[2] = glGetUniformLocation(m_program, "s_texture_v");
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) {
        glDeleteProgram(m_program);
        m_program = 0;
    }
    return ok;
}

VideoOutput::~VideoOutput()
{
    std::lock_guard guard(m_lock);
    if (!m_context || !m_context->makeCurrent())
        return;
    if (m_textures[0])
        glDeleteTextures(3, m_textures);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_renderbuffer);
    if (m_program)
        glDeleteProgram(m_program);
    m_context->leave();
}

void VideoOutput::draw(void* output, const DecodedFrame* picture)
{
    if (output && picture)
        static_cast<VideoOutput*>(output)->draw(*picture);
}

void VideoOutput::setFillsView(bool fills)
{
    std::lock_guard guard(m_lock);
    m_fillsView = fills;
    m_geometryStale = true;
}

// The picture fills the view as far as its aspect ratio allows (or covers it), centred;
// computed once per view.
void VideoOutput::fit(int pictureWidth, int pictureHeight)
{
    const float heightScale = float(m_height) / pictureHeight, widthScale = float(m_width) / pictureWidth;
    const float scale = m_fillsView ? std::max(heightScale, widthScale) : std::min(heightScale, widthScale);
    const float sx = pictureWidth * scale / m_width;
    const float sy = pictureHeight * scale / m_height;
    const float vertices[8] = {-sx, -sy, sx, -sy, -sx, sy, sx, sy};
    std::copy(std::begin(vertices), std::end(vertices), m_vertices);
    m_geometryStale = false;
}

void VideoOutput::upload(int index, int width, int height, const uint8_t* plane)
{
    glBindTexture(GL_TEXTURE_2D, m_textures[index]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        std::printf("OpenGL glTexImage2D error: %d\n", error);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void VideoOutput::draw(const DecodedFrame& picture)
{
    const int width = picture.size, height = picture.height;
    if (width <= 0 || height <= 0 || !picture.y || !picture.u || !picture.v)
        return;
    std::lock_guard guard(m_lock);
    if (!m_context->makeCurrent())
        return;
    m_renderFinished = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(m_program);
    if (m_geometryStale)
        fit(width, height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!m_textures[0])
        glGenTextures(3, m_textures);
    // Odd sizes: the chroma planes are the integer halves.
    upload(0, width, height, picture.y);
    upload(1, width / 2, height / 2, picture.u);
    upload(2, width / 2, height / 2, picture.v);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        glUniform1i(m_samplerUniforms[i], i);
    }
    glUniformMatrix4fv(m_matrixUniform, 1, GL_FALSE, kMatrix);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, m_vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    glFlush();
    m_renderFinished = 1;
}

std::vector<uint8_t> VideoOutput::readPixels()
{
    std::lock_guard guard(m_lock);
    std::vector<uint8_t> rows(size_t(m_width) * m_height * 4);
    if (!m_context->makeCurrent())
        return {};
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom.
    const size_t stride = size_t(m_width) * 4;
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows.begin() + top * stride, rows.begin() + (top + 1) * stride, rows.begin() + bottom * stride);
    return rows;
}
