#pragma once
#include "platform/media/AudioQueue.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace lumora {

// The buffers an audio queue (output or input) handed out, each with the bytes it points at.
// A list, so that handing out another buffer never moves the ones the caller holds.
class QueueBufferStore {
public:
    AudioQueueBufferRef allocate(uint32_t capacity)
    {
        auto& entry = m_buffers.emplace_back(AudioQueueBuffer{}, std::vector<uint8_t>(capacity));
        entry.first.capacity = capacity;
        entry.first.data = entry.second.data();
        return &entry.first;
    }

    bool owns(const AudioQueueBuffer* buffer) const
    {
        return std::any_of(m_buffers.begin(), m_buffers.end(), [&](const auto& entry) { return &entry.first == buffer; });
    }

    bool release(const AudioQueueBuffer* buffer)
    {
        return std::erase_if(m_buffers, [&](const auto& entry) { return &entry.first == buffer; }) > 0;
    }

    bool empty() const { return m_buffers.empty(); }
    uint32_t firstCapacity() const { return m_buffers.front().first.capacity; }

private:
    std::list<std::pair<AudioQueueBuffer, std::vector<uint8_t>>> m_buffers;
};

} // namespace lumora
