/*
 * Cuts each read at its newlines and keeps only the unfinished tail, or the fact that an over-long
 * line is being skipped, for the next call.
 */
#include "service/SocketReceiveBuffer.h"

void SocketReceiveBuffer::append(std::span<const std::uint8_t> bytes, const LineHandler& onLine)
{
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view piece = rest.substr(0, newline);
        // With 65,000 bytes pending, a piece of 600 makes 65,600, over the limit of 65,536, so the
        // whole line is dropped.
        if (m_skippingLongLine) {
            // Drop bytes until the over-long line ends.
        } else if (m_pending.size() + piece.size() > kMaxLineLength) {
            m_pending.clear();
            m_skippingLongLine = true;
        } else if (newline == std::string_view::npos) {
            m_pending.append(piece);
        } else if (m_pending.empty()) {
            onLine(piece); // the common case: a whole line inside one read, no copy
        } else {
            m_pending.append(piece);
            onLine(m_pending);
            m_pending.clear();
        }
        if (newline == std::string_view::npos)
            break;
        // A newline ends the skipping, so the next line is read normally.
        m_skippingLongLine = false;
        rest.remove_prefix(newline + 1);
    }
}

void SocketReceiveBuffer::clear()
{
    m_pending.clear();
    m_skippingLongLine = false;
}
