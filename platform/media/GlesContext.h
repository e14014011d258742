#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace lumora {

// What renders GL on this machine: nothing, the CPU (Mesa's llvmpipe, softpipe, swrast) or a GPU.
enum class MachineGl { None, Cpu, Gpu };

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

    // What renders for a GL that gives `renderer` as its name (empty: no GL).
    static MachineGl glOf(std::string_view renderer);
    // Learnt once per process: without a GPU among EGL's devices, from the list alone, since a
    // context would load the CPU renderer and its compiler into the process for nothing;
    // otherwise from the renderer of a small context.
    static MachineGl machineGl();

private:
    GlesContext() = default;

    void* m_display = nullptr;
    void* m_surface = nullptr; // the pbuffer, or none
    void* m_context = nullptr;
};

} // namespace lumora
