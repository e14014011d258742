#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Frames one chat connection's byte stream into lines. Reads arrive in arbitrary chunks, so a
// line (or a multi-byte character) cut by a read boundary waits here for its rest. A line
// longer than kMaxLineLength is dropped whole, and the buffer never holds more than that.
class SocketReceiveBuffer {
public:
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    // Called once per complete line, without its "\n". The view is valid during the call only,
    // and the call must not touch this buffer.
    using LineHandler = std::function<void(std::string_view line)>;

    void append(std::span<const std::uint8_t> bytes, const LineHandler& onLine);
    // Forgets a partial line: a new connection starts clean.
    void clear();

    std::size_t pendingSize() const { return m_pending.size(); }

private:
    std::string m_pending;
    bool m_skippingLongLine = false;
};
