/*
 * Checks which sizes a ring buffer accepts, and that bytes come back in the order written when the
 * data wraps past the end of the storage.
 */
#include "player/recording/RingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST(RingBuffer, SizeMustBeAPowerOfTwo)
{
    for (uint32_t size : {524288u, 1u, 64u}) {
        RingBuffer* ring = ring_buffer_create(size);
        EXPECT_NE(ring, nullptr) << size;
        ring_buffer_free(ring);
    }
    // Zero needs its own refusal: the usual bit test, size & (size - 1), gives 0 for it just as
    // for a power of two.
    for (uint32_t size : {500000u, 0u, 3u})
        EXPECT_EQ(ring_buffer_create(size), nullptr) << size;
}

TEST(RingBuffer, TakesWhatFitsAndReadsBackInOrderAcrossTheEnd)
{
    RingBuffer* ring = ring_buffer_create(512);
    std::vector<uint8_t> bytes(512);
    std::iota(bytes.begin(), bytes.end(), 0);
    std::vector<uint8_t> out(512);

    ASSERT_EQ(ring_buffer_write(ring, bytes.data(), 412), 412u);
    EXPECT_EQ(ring_buffer_write(ring, bytes.data(), 300), 100u); // 100 free of 300 offered
    EXPECT_EQ(ring_buffer_used(ring), 512u);
    ASSERT_EQ(ring_buffer_read(ring, out.data(), 400), 400u);

    // 112 bytes left near the end; 300 more wrap to the start.
    ASSERT_EQ(ring_buffer_write(ring, bytes.data() + 100, 300), 300u);
    // More is asked for than is stored, so the read is short: 12 bytes of the first write, 100 of
    // the second and 300 of the third.
    ASSERT_EQ(ring_buffer_read(ring, out.data(), 512), 412u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 12, bytes.begin() + 400));
    EXPECT_TRUE(std::equal(out.begin() + 12, out.begin() + 112, bytes.begin()));
    EXPECT_TRUE(std::equal(out.begin() + 112, out.begin() + 412, bytes.begin() + 100));
    // Reading from an empty buffer returns 0 at once.
    EXPECT_EQ(ring_buffer_read(ring, out.data(), 1), 0u);
    ring_buffer_free(ring);
}
