/*
 * Opens an EGL display, builds a windowless OpenGL ES 2 context on it and works out what kind of
 * renderer the machine has. create() goes from display to config, then to a pbuffer where one is
 * needed, then to the context. It leaves the context not current, so the caller runs makeCurrent()
 * on the thread that draws. machineGl() reads EGL's device list first and, unless that settles the
 * matter, sorts the renderer name of a probe context with glOf().
 */
#include "platform/media/GlesContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace lumora {

namespace {

// A hit counts only as a whole word between spaces or the ends of the list: searching for
// "EGL_KHR_image" must not succeed on "EGL_KHR_image_base". A null list, which eglQueryString
// gives on failure, has no extensions.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    }
    return false;
}

// Mesa's surfaceless platform needs no X or Wayland; the default display is the fallback.
EGLDisplay openDisplay()
{
    // Without a display, EGL answers with its client extensions, the ones usable before any
    // display exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A display that will not initialise is passed over, and the default display below
            // gets its turn.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// Whether EGL lists a device besides Mesa's software one; nothing when it lists none.
std::optional<bool> listsAGpu()
{
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    EGLint count = 0;
    // The call with no array only asks for the count. A missing function or a failed query means
    // unknown rather than no GPU, so machineGl() goes on to a probe.
    if (!queryDevices || !queryString || !queryDevices(0, nullptr, &count) || count <= 0)
        return std::nullopt;
    std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
    if (!queryDevices(count, devices.data(), &count))
        return std::nullopt;
    for (EGLint i = 0; i < count; ++i)
        if (!hasExtension(queryString(devices[size_t(i)], EGL_EXTENSIONS), "EGL_MESA_device_software"))
            return true;
    return false;
}

} // namespace

std::unique_ptr<GlesContext> GlesContext::create()
{
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // From here on the object owns each handle as soon as it is stored, so an early return below
    // releases through the destructor whatever was made so far.
    std::unique_ptr<GlesContext> context(new GlesContext);
    context->m_display = display;
    const bool surfaceless = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // The surface type is spelled out because EGL's default asks for window support; a mask of 0
    // asks for none.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the test of count. The bound API
    // decides which kind of context eglCreateContext makes.
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return nullptr;
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        context->m_surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (context->m_surface == EGL_NO_SURFACE)
            return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context->m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->m_context == EGL_NO_CONTEXT)
        return nullptr;
    return context;
}

GlesContext::~GlesContext()
{
    if (!m_display)
        return;
    // EGL puts off destroying a context that is still current, so it is released first.
    leave();
    if (m_context)
        eglDestroyContext(m_display, m_context);
    if (m_surface)
        eglDestroySurface(m_display, m_surface);
    // The display stays initialised: EGL counts no references, and other contexts may use it.
}

bool GlesContext::makeCurrent()
{
    // Without a pbuffer m_surface is null, which EGL accepts here thanks to the surfaceless
    // extension that create() checked.
    return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

bool GlesContext::isCurrent() const
{
    return m_context && eglGetCurrentContext() == m_context;
}

void GlesContext::leave()
{
    // The test keeps this from unbinding some other context that is current on the thread.
    if (isCurrent())
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The thread has no current context after a successful call, even if this one was current before
// it.
std::string GlesContext::renderer()
{
    if (!makeCurrent())
        return {};
    // Looked up, so that this library needs no GL library of its own.
    using GetString = const GLubyte* (*)(GLenum);
    auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    // Copied while the context is still current, because the string belongs to the GL.
    std::string answer = name ? name : "";
    leave();
    return answer;
}

MachineGl GlesContext::glOf(std::string_view renderer)
{
    if (renderer.empty())
        return MachineGl::None;
    // Searched for anywhere in the name, as drivers add details: "llvmpipe (256 bits)" gives Cpu.
    // A name with none of the three counts as Gpu.
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(software) != std::string_view::npos)
            return MachineGl::Cpu;
    return MachineGl::Gpu;
}

MachineGl GlesContext::machineGl()
{
    // The first caller runs this and others wait for it. If it comes to a probe, that thread loses
    // its current ES context.
    static const MachineGl answer = [] {
        // Only a list made up of software devices settles it; a listed GPU or no list at all still
        // leads to the probe.
        if (const auto listed = listsAGpu(); listed && !*listed)
            return MachineGl::Cpu;
        auto probe = create();
        return glOf(probe ? probe->renderer() : "");
    }();
    return answer;
}

} // namespace lumora
