/*
 * Draws gift animations and shop pictures with cairo and returns them as bytes, the animations
 * packed as zip archives. `archive` looks in a cache under the mutex and falls back to `build`,
 * which zips numbered frames for a name made of digits and has special contents for a few fixed
 * names. `picture` touches no shared state, so it takes no lock and draws afresh on each call.
 */
#include "tools/standin/GiftArchives.h"

#include "tools/standin/DrawnPng.h"

#include "platform/archive/ZipWriter.h"
#include "platform/foundation/Files.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace lumora {
namespace {

constexpr int kFrameSize = 48;

// Frame `frame` of a gift: a disc in the gift's colour that grows over the animation.
std::string drawFrame(unsigned long gift, int frame)
{
    return drawnPng(kFrameSize, kFrameSize, true, [&](cairo_t* cr) {
        // Seven colours repeat by id: gifts 1 and 8 both get 1/7. `drawPicture` repeats this
        // formula, and the two must stay equal for box and disc to match.
        double hue = static_cast<double>(gift % 7) / 7.0;
        cairo_set_source_rgb(cr, 0.4 + 0.6 * hue, 0.8 - 0.5 * hue, 0.3 + 0.4 * (1 - hue));
        // The last frame, kFrames, reaches radius 24 and so touches the edges of the 48-pixel
        // field.
        double radius = kFrameSize / 2.0 * frame / GiftArchives::kFrames;
        cairo_arc(cr, kFrameSize / 2.0, kFrameSize / 2.0, radius, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}

// The shop's picture of a gift: a box in the colour of its frames, with a white ribbon.
std::string drawPicture(unsigned long gift)
{
    return drawnPng(kFrameSize, kFrameSize, true, [&](cairo_t* cr) {
        double hue = static_cast<double>(gift % 7) / 7.0;
        cairo_set_source_rgb(cr, 0.4 + 0.6 * hue, 0.8 - 0.5 * hue, 0.3 + 0.4 * (1 - hue));
        cairo_rectangle(cr, 6, 14, kFrameSize - 12, kFrameSize - 20);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, kFrameSize / 2.0 - 3, 14, 6, kFrameSize - 20);
        cairo_rectangle(cr, 6, 24, kFrameSize - 12, 5);
        cairo_fill(cr);
        cairo_arc(cr, kFrameSize / 2.0 - 6, 10, 5, 0, 2 * M_PI);
        // Without a new sub-path, cairo would join the two loops of the bow with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFrameSize / 2.0 + 6, 10, 5, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}

// An archive written by `fill` into a scratch file, as bytes.
std::optional<std::string> zipped(const std::function<void(ZipWriter&)>& fill)
{
    // The process id and the counter together keep scratch names apart across processes and calls;
    // the plain counter relies on the caller's lock.
    static int counter = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("lumora-standin-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".zip");
    bool written = false;
    {
        // The writer's scope ends before the file is read back and removed.
        ZipWriter writer(path);
        if (writer.ok()) {
            fill(writer);
            written = writer.close();
        }
    }
    auto bytes = written ? readWholeFile(path) : std::nullopt;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Twelve digits at most fit a 64-bit unsigned long, so std::stoul does not overflow there.
bool isGiftId(const std::string& name)
{
    return !name.empty() && name.size() <= 12 && std::all_of(name.begin(), name.end(), ::isdigit);
}

} // namespace

std::optional<std::string> GiftArchives::archive(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_built.find(name); it != m_built.end())
        return it->second;
    auto bytes = build(name);
    // Only successes are cached, so a failed build is tried again on the next request.
    if (bytes)
        m_built[name] = *bytes;
    return bytes;
}

std::optional<std::string> GiftArchives::picture(const std::string& name)
{
    constexpr std::string_view kSuffix = ".png";
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string id = name.substr(0, name.size() - kSuffix.size());
    if (!isGiftId(id))
        return std::nullopt;
    return drawPicture(std::stoul(id));
}

// Called with the mutex held, so `zipped` never runs twice at once.
std::optional<std::string> GiftArchives::build(const std::string& name) const
{
    auto frames = [](unsigned long gift) {
        return [gift](ZipWriter& writer) {
            for (int frame = 1; frame <= kFrames; ++frame)
                writer.addFile(std::to_string(frame) + ".png", drawFrame(gift, frame));
        };
    };
    if (isGiftId(name))
        return zipped(frames(std::stoul(name)));
    if (name == "escape")
        return zipped([](ZipWriter& writer) {
            // After one ordinary frame come two names that lead out of the unpacking folder, then
            // a link named like a frame.
            writer.addFile("1.png", drawFrame(0, 1));
            writer.addFile("../escaped.png", drawFrame(0, 2));
            writer.addFile("/tmp/lumora-escaped.png", drawFrame(0, 3));
            writer.addSymlink("4.png", "/etc/passwd");
        });
    if (name == "empty")
        return zipped([](ZipWriter&) {});
    if (name == "truncated") {
        auto whole = zipped(frames(1));
        // A zip closes with the record that locates its directory, so the first half has lost it.
        return whole ? std::optional(whole->substr(0, whole->size() / 2)) : std::nullopt;
    }
    if (name == "notzip")
        return std::string("this is not a zip archive\n");
    return std::nullopt;
}

} // namespace lumora
