/*
 * Turns each decoded picture into RGB with a fragment shader, off screen, and copies the result
 * into the caller's memory. create makes the GL context current, then builds the framebuffer and
 * after it the program; when a step fails it returns null and the discarded drawer's destructor
 * cleans up. draw uploads the three planes as textures, draws one rectangle over a cleared
 * framebuffer, reads it back and turns the rows over. GL calls act on the thread's current
 * context, so draw and the destructor make it current first.
 */
#include "player/front/GlesPictureDrawer.h"

#include "player/engine/DecodedFrame.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>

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
// Pairs with the corner order of `vertices` in draw: bottom left, bottom right, top left, top
// right. The first row uploaded lies at t = 0, so the top corners take 0 and the picture stands
// upright in GL.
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

// The program's link or validation status; a failure is printed with the program's name.
bool programStatus(GLuint program, GLenum status, const char* failure)
{
    GLint passed = 0;
    glGetProgramiv(program, status, &passed);
    // `failure` serves as the printf format, so it needs exactly one integer conversion, for the
    // program's name.
    if (!passed)
        std::fprintf(stderr, failure, program);
    return passed;
}

} // namespace

std::unique_ptr<GlesPictureDrawer> GlesPictureDrawer::create(int width, int height, std::string& failure)
{
    std::unique_ptr<GlesPictureDrawer> drawer(new GlesPictureDrawer);
    drawer->m_context = lumora::GlesContext::create();
    if (!drawer->m_context || !drawer->m_context->makeCurrent()) {
        failure = "failed to setup EAGLContext";
        return nullptr;
    }
    drawer->m_width = width;
    drawer->m_height = height;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    drawer->m_software = renderer && lumora::GlesContext::glOf(renderer) == lumora::MachineGl::Cpu;
    if (!drawer->setUpFramebuffer(failure))
        return nullptr;
    if (!drawer->setUpProgram()) {
        failure = "failed to build the GL program";
        return nullptr;
    }
    std::printf("OK setup GL programm \n");
    return drawer;
}

bool GlesPictureDrawer::setUpFramebuffer(std::string& failure)
{
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        failure = "failed to make complete framebuffer object " + hex(status);
        return false;
    }
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        failure = "failed to setup GL " + hex(error);
        return false;
    }
    return true;
}

bool GlesPictureDrawer::setUpProgram()
{
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    m_program = glCreateProgram();
    bool ok = vertex && fragment;
    if (ok) {
        glAttachShader(m_program, vertex);
        glAttachShader(m_program, fragment);
        // Slots take effect at the next link, so they are bound before glLinkProgram; draw feeds
        // slots 0 and 1 by number.
        glBindAttribLocation(m_program, 0, "position");
        glBindAttribLocation(m_program, 1, "texcoord");
        glLinkProgram(m_program);
        ok = programStatus(m_program, GL_LINK_STATUS, "Failed to link program %d \n");
    }
    if (ok) {
        glValidateProgram(m_program);
        ok = programStatus(m_program, GL_VALIDATE_STATUS, "Failed to validate program %d\n");
    }
    if (ok) {
        m_matrixUniform = glGetUniformLocation(m_program, "modelViewProjectionMatrix");
        m_samplerUniforms[0] = glGetUniformLocation(m_program, "s_texture_y");
        m_samplerUniforms[1] = glGetUniformLocation(m_program, "s_texture_u");
        m_samplerUniforms[2] = glGetUniformLocation(m_program, "s_texture_v");
    }
    // An attached shader is only marked here and lives as long as the program; name 0 is ignored,
    // so a failed compile needs no test.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) {
        glDeleteProgram(m_program);
        m_program = 0;
    }
    return ok;
}

GlesPictureDrawer::~GlesPictureDrawer()
{
    if (!m_context || !m_context->makeCurrent())
        return;
    // One glGenTextures call makes all three names, so the first stands for all.
    if (m_textures[0])
        glDeleteTextures(3, m_textures);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_renderbuffer);
    if (m_program)
        glDeleteProgram(m_program);
    m_context->leave();
}

void GlesPictureDrawer::upload(int index, int width, int height, const uint8_t* plane)
{
    glBindTexture(GL_TEXTURE_2D, m_textures[index]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        std::printf("OpenGL glTexImage2D error: %d\n", error);
    // GLES2 samples a texture whose sides are not powers of two only with clamped edges and a
    // filter without mipmaps; otherwise it reads black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// `stride` is in bytes, and `pixels` must hold m_height rows with room for m_width 32-bit values
// each. Nothing is written if the context cannot be made current.
void GlesPictureDrawer::draw(const DecodedFrame& picture, const PictureFit& fit, uint8_t* pixels, int stride)
{
    if (!m_context->makeCurrent())
        return;
    const int width = picture.size, height = picture.height;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(m_program);
    // Planes are tightly packed. With the default alignment of 4, a chroma row of 213 bytes would
    // be read as 216, which slants the picture and runs past the plane's end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!m_textures[0])
        glGenTextures(3, m_textures);
    // Odd sizes: the chroma planes are the integer halves.
    upload(0, width, height, picture.y);
    upload(1, width / 2, height / 2, picture.u);
    upload(2, width / 2, height / 2, picture.v);
    // A sampler uniform takes the number of a texture unit, not a texture name. upload bound each
    // texture to whatever unit was active, so each is bound again to its own.
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        glUniform1i(m_samplerUniforms[i], i);
    }
    // Corners in clip coordinates, where 1 is the view's edge: clipX 1 and clipY 0.75 leave a
    // black bar of an eighth of the height above and below, while values over 1 crop.
    const GLfloat vertices[8] = {-fit.clipX, -fit.clipY, fit.clipX, -fit.clipY, -fit.clipX, fit.clipY, fit.clipX, fit.clipY};
    glUniformMatrix4fv(m_matrixUniform, 1, GL_FALSE, kMatrix);
    // No buffer object is bound, so GL reads `vertices` from memory during glDrawArrays; the array
    // has to live until then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // GL's rows run from the bottom, in RGBA byte order.
    m_readBack.resize(size_t(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_readBack.data());
    for (int y = 0; y < m_height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        // With m_height 480, output row 0 comes from GL row 479.
        const uint8_t* source = m_readBack.data() + size_t(m_height - 1 - y) * m_width * 4;
        // Red 0x12, green 0x34 and blue 0x56 pack into 0x00123456; the alpha byte read from GL is
        // dropped.
        for (int x = 0; x < m_width; ++x, source += 4)
            row[x] = uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
    }
}
