/*
 * Keeps two running byte counts instead of wrapped indexes: their difference is the number of
 * bytes stored, and the low bits of each give its position. Each side's release store pairs with
 * the other's acquire load, so the reader sees finished bytes and the writer reuses only space
 * already read.
 */
#include "player/recording/RingBuffer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

struct RingBuffer {
    uint32_t size;
    std::atomic<uint32_t> write_count;
    std::atomic<uint32_t> read_count;
    uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

RingBuffer* ring_buffer_create(uint32_t size)
{
    // Masking needs a power of two: 8 & 7 is 0, while 6 & 5 is 4 and is refused. It also keeps
    // positions continuous when a count wraps past 32 bits.
    if (size == 0 || (size & (size - 1)) != 0)
        return nullptr;
    void* memory = std::malloc(sizeof(RingBuffer) + size);
    if (!memory)
        return nullptr;
    return new (memory) RingBuffer{size, {0}, {0}};
}

uint32_t ring_buffer_write(RingBuffer* ring, const void* data, uint32_t length)
{
    if (!ring || !data)
        return 0;
    const uint32_t at = ring->write_count.load(std::memory_order_relaxed);
    // Unsigned subtraction holds across that wrap: a write count of 2 and a read count of
    // 4294967294 mean 4 bytes stored.
    const uint32_t free = ring->size - (at - ring->read_count.load(std::memory_order_acquire));
    const uint32_t n = length < free ? length : free;
    const uint32_t position = at & (ring->size - 1);
    // Splits the copy at the buffer's end: with size 8, position 6 and n 5, two bytes go to the
    // end and three to the start.
    const uint32_t first = n < ring->size - position ? n : ring->size - position;
    std::memcpy(ring->data() + position, data, first);
    std::memcpy(ring->data(), static_cast<const uint8_t*>(data) + first, n - first);
    ring->write_count.store(at + n, std::memory_order_release);
    return n;
}

uint32_t ring_buffer_read(RingBuffer* ring, void* destination, uint32_t length)
{
    if (!ring || !destination)
        return 0;
    const uint32_t at = ring->read_count.load(std::memory_order_relaxed);
    const uint32_t used = ring->write_count.load(std::memory_order_acquire) - at;
    const uint32_t n = length < used ? length : used;
    const uint32_t position = at & (ring->size - 1);
    const uint32_t first = n < ring->size - position ? n : ring->size - position;
    std::memcpy(destination, ring->data() + position, first);
    std::memcpy(static_cast<uint8_t*>(destination) + first, ring->data(), n - first);
    ring->read_count.store(at + n, std::memory_order_release);
    return n;
}

uint32_t ring_buffer_used(RingBuffer* ring)
{
    if (!ring)
        return 0;
    return ring->write_count.load(std::memory_order_acquire) - ring->read_count.load(std::memory_order_acquire);
}

void ring_buffer_free(RingBuffer* ring)
{
    if (!ring)
        return;
    ring->~RingBuffer();
    std::free(ring);
}
