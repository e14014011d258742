#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lumora {

// Writes the screen to a numbered PNG ("screen-001.png", ...) each time it has settled on a new
// picture: the drawing has not changed for a quiet time (so no animation or redraw is under
// way) and differs from the last picture written. A screen that keeps moving longer than a
// slide or a fade does (a playing video) is written once every moving time instead. Times are
// given by the caller (real time in the program, chosen times in tests).
class SettledScreenRecorder {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    SettledScreenRecorder(std::filesystem::path folder, std::chrono::milliseconds quietTime,
                          std::chrono::milliseconds movingTime);

    // Looks at the screen (every visible window) as it draws now; answers the file written, if any.
    std::optional<std::filesystem::path> observe(TimePoint now);
    int written() const { return m_written; }

private:
    std::filesystem::path m_folder;
    std::chrono::milliseconds m_quietTime;
    std::chrono::milliseconds m_movingTime;
    std::vector<uint8_t> m_current;   // the latest drawing (at one pixel per point)
    TimePoint m_changedAt{};
    std::optional<TimePoint> m_movingSince; // changing ever since, without a quiet time or a write
    std::vector<uint8_t> m_lastWritten;
    int m_written = 0;

    std::optional<std::filesystem::path> write(TimePoint now);
};

} // namespace lumora
