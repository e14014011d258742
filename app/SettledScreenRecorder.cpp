/*
 * Polls the screen and decides on each call whether its picture is worth a file. observe compares
 * a small drawing with the one from the call before, and write renders the larger PNG and restarts
 * the moving time.
 */
#include "app/SettledScreenRecorder.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <cstdio>

namespace lumora {
namespace {

constexpr double kCompareScale = 1;  // enough to see a change, cheap to draw every frame
constexpr double kWriteScale = 2;

std::vector<uint8_t> screenPixels()
{
    if (UIWindow::visibleWindows().empty())
        return {}; // nothing on the screen yet
    auto image = ViewRenderer::renderScreen(kCompareScale);
    if (!image || !image->surface())
        return {};
    cairo_surface_t* surface = image->surface();
    // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    size_t size = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * image->pixelHeight();
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

} // namespace

SettledScreenRecorder::SettledScreenRecorder(std::filesystem::path folder, std::chrono::milliseconds quietTime,
                                             std::chrono::milliseconds movingTime)
    : m_folder(std::move(folder)), m_quietTime(quietTime), m_movingTime(movingTime)
{
}

std::optional<std::filesystem::path> SettledScreenRecorder::observe(TimePoint now)
{
    auto pixels = screenPixels();
    if (pixels != m_current) {
        m_current = std::move(pixels);
        // A change after a quiet spell starts a new movement; otherwise a long still screen would
        // be written at its first changed frame. With a moving time of 3 s, steady change from 0
        // is written at 3 s and again at 6 s.
        if (now - m_changedAt >= m_quietTime || !m_movingSince)
            m_movingSince = now;
        m_changedAt = now;
        if (m_current.empty() || now - *m_movingSince < m_movingTime)
            return std::nullopt;
        return write(now);
    }
    if (m_current.empty() || m_current == m_lastWritten || now - m_changedAt < m_quietTime)
        return std::nullopt;
    return write(now);
}

std::optional<std::filesystem::path> SettledScreenRecorder::write(TimePoint now)
{
    char name[32];
    std::snprintf(name, sizeof name, "screen-%03d.png", m_written + 1);
    auto path = m_folder / name;
    // On failure nothing is recorded, so a later call tries again under the same number.
    if (!ViewRenderer::renderScreenToPNG(path.string(), kWriteScale))
        return std::nullopt;
    m_lastWritten = m_current;
    m_movingSince = now;
    ++m_written;
    return path;
}

} // namespace lumora
