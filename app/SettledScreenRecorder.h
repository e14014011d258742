#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lumora {

// Writes the screen to a numbered PNG ("screen-001.png", ...) each time it has settled on a new
// picture: the drawing has not changed for a quiet time (so no animation or redraw is under
// way) and differs from the last picture written. Times are given by the caller (real time in
// the program, chosen times in tests).
class SettledScreenRecorder {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    SettledScreenRecorder(std::filesystem::path folder, std::chrono::milliseconds quietTime);

    // Looks at the screen (every visible window) as it draws now; answers the file written, if any.
    std::optional<std::filesystem::path> observe(TimePoint now);
    int written() const { return m_written; }

private:
    std::filesystem::path m_folder;
    std::chrono::milliseconds m_quietTime;
    std::vector<uint8_t> m_current;   // the latest drawing (at one pixel per point)
    TimePoint m_changedAt{};
    std::vector<uint8_t> m_lastWritten;
    int m_written = 0;
};

} // namespace lumora
