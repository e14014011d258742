#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace lumora {

// An OpenGL ES 2 context on EGL without a window (Mesa's surfaceless platform, or a 1x1
// pbuffer where that is missing). Drawing goes to framebuffer objects and is read back with
// glReadPixels.
class GlesContext {
public:
    // Null when no display or context can be had.
    static std::unique_ptr<GlesContext> create();
    ~GlesContext();
    GlesContext(const GlesContext&) = delete;
    GlesContext& operator=(const GlesContext&) = delete;

    bool makeCurrent();
    bool isCurrent() const;
    // Leaves the context when it is current on this thread.
    void leave();
    // The GL's own name for what renders this context (GL_RENDERER); made current on this
    // thread to ask. Empty when it cannot be asked.
    std::string renderer();

    // True for Mesa's renderers that run on the CPU (llvmpipe, softpipe, swrast).
    static bool rendersOnTheCpu(std::string_view renderer);
    // The renderer of a small context made for the asking, learnt once per process; empty
    // when no context can be had.
    static const std::string& machineRenderer();

private:
    GlesContext() = default;

    void* m_display = nullptr;
    void* m_surface = nullptr; // the pbuffer, or none
    void* m_context = nullptr;
};

} // namespace lumora
