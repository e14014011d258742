/*
 * Adds up the written sizes under a mutex and wakes waiting threads after each write, once the
 * lock is free for them to take.
 */
#include "platform/media/NullSink.h"

namespace lumora {

void NullSink::write(const void*, size_t size)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytes += size;
    }
    m_written.notify_all();
}

uint64_t NullSink::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

bool NullSink::waitForBytes(uint64_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_written.wait_for(lock, timeout, [&] { return m_bytes >= count; });
}

} // namespace lumora
