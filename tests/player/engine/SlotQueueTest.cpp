/*
 * Checks a bounded first-in, first-out queue of pointers, each stored with two integers: what its
 * calls return and who is left to release an item. The release function just notes the pointer in
 * g_released, so a test can see what was released and how often without freeing anything.
 */
#include "player/engine/SlotQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<void*> g_released;
void record_release(void* pointer)
{
    g_released.push_back(pointer);
}

int g_items[10];

} // namespace

TEST(SlotQueue, APushIntoAFullQueueDropsAndReleasesTheOldest)
{
    g_released.clear();
    SlotQueue* queue = slot_queue_create(8, SLOT_RELEASE_FUNCTION, record_release);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slot_queue_push(queue, &g_items[i], i, -i), i + 1);
    // The ninth push still returns 8: item 0 made room for it, so item 1 is now the oldest.
    EXPECT_EQ(slot_queue_push(queue, &g_items[8], 8, -8), 8);
    EXPECT_EQ(g_released, std::vector<void*>{&g_items[0]});
    EXPECT_EQ(slot_queue_count(queue), 8);

    int32_t first = 0, second = 0;
    EXPECT_EQ(slot_queue_peek(queue, &first, &second), &g_items[1]);
    EXPECT_EQ(slot_queue_pop(queue, &first, &second), &g_items[1]);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(slot_queue_count(queue), 7);

    slot_queue_clear(queue);
    EXPECT_EQ(g_released.size(), 8u); // the 7 left, each once; the popped one is the caller's
    EXPECT_EQ(slot_queue_pop(queue, &first, &second), nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    slot_queue_destroy(queue);
}

TEST(SlotQueue, PolicyNoneReleasesNothingAndKeepsOrderAcrossTheWrap)
{
    SlotQueue* queue = slot_queue_create_simple(3);
    // Four items pass through a capacity of 3, one at a time, so the last goes beyond the end of
    // the storage.
    for (int round = 0; round < 4; ++round) {
        slot_queue_push_pointer(queue, &g_items[round]);
        EXPECT_EQ(slot_queue_pop_pointer(queue), &g_items[round]);
    }
    slot_queue_push_pointer(queue, &g_items[0]);
    slot_queue_destroy(queue); // nothing to free: the items are static
}

TEST(SlotQueue, RefusesAZeroCapacityAndAReleasePolicyWithoutFunction)
{
    EXPECT_EQ(slot_queue_create(0, SLOT_RELEASE_NONE, nullptr), nullptr);
    EXPECT_EQ(slot_queue_create(-1, SLOT_RELEASE_FREE, nullptr), nullptr);
    EXPECT_EQ(slot_queue_create(4, SLOT_RELEASE_FUNCTION, nullptr), nullptr);
    // A null queue counts as empty, and a push into it reports 0 items.
    EXPECT_EQ(slot_queue_push(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(slot_queue_count(nullptr), 0);
}
