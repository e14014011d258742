#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The console log: one plain line per call on standard error, as the phone's log prints it.
class Log {
public:
    static void write(std::string_view line);
};

// While one exists, every log line is also kept here so that a test can read it back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    size_t lineCount() const;
    // Whether a line kept from the `from`th on holds `fragment`.
    bool contains(std::string_view fragment, size_t from = 0) const;

private:
    friend class Log;
    void append(std::string_view line);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace lumora
