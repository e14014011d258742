#pragma once
#include <cstdint>

// A single-producer single-consumer byte ring without locks: the counts run freely and each
// side advances its own count only after copying.
struct RingBuffer;

// None unless `size` is a power of two.
RingBuffer* ring_buffer_create(uint32_t size);
// Takes what fits and drops the rest; returns the bytes taken.
uint32_t ring_buffer_write(RingBuffer* ring, const void* data, uint32_t length);
// Gives at most what is there; returns the bytes given.
uint32_t ring_buffer_read(RingBuffer* ring, void* destination, uint32_t length);
uint32_t ring_buffer_used(RingBuffer* ring);
void ring_buffer_free(RingBuffer* ring);
