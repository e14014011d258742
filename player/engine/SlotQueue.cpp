/*
 * Keeps a fixed ring of slots, with two running totals as its state: their difference is the fill
 * level, and each total modulo the capacity gives a slot index. Pushes, pops and clears take out
 * the oldest slot through one helper, under the queue's lock. The release policy applies to
 * pointers the queue discards itself, while a popped pointer goes to the caller untouched.
 * Destroying the queue needs every other thread to be done with it.
 */
#include "player/engine/SlotQueue.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace {

struct Slot {
    void* pointer;
    int32_t first;
    int32_t second;
};

} // namespace

// One allocation: this header, then the slots.
struct SlotQueue {
    Slot* slots;
    SlotReleaseFunction release;
    std::mutex lock;
    int32_t policy;
    int32_t capacity;
    // Counted in 64 bits so that a long-lived queue never wraps them.
    int64_t written;
    // Never above written, and never more than the capacity behind it.
    int64_t taken;
};

namespace {

// Runs with the queue's lock held, so a release function must not call back into the same queue:
// the mutex is not recursive.
void release_pointer(SlotQueue* queue, void* pointer)
{
    if (!pointer)
        return;
    if (queue->policy == SLOT_RELEASE_FREE)
        std::free(pointer);
    else if (queue->policy == SLOT_RELEASE_FUNCTION)
        queue->release(pointer);
}

// Caller holds the lock: takes the oldest slot, releasing its pointer by the policy when asked.
Slot* slot_queue_drop(SlotQueue* queue, bool release)
{
    if (queue->written == queue->taken)
        return nullptr;
    // With capacity 4 and 9 slots taken so far, the oldest is at index 1.
    Slot* slot = &queue->slots[queue->taken % queue->capacity];
    ++queue->taken;
    if (release)
        release_pointer(queue, slot->pointer);
    // Valid only while the lock is held; a later push may overwrite it.
    return slot;
}

void* read_oldest(SlotQueue* queue, int32_t* first, int32_t* second, bool take)
{
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    if (!queue)
        return nullptr;
    std::lock_guard guard(queue->lock);
    // An empty queue and a stored null pointer look the same to the caller.
    if (queue->written == queue->taken)
        return nullptr;
    Slot* slot = take ? slot_queue_drop(queue, false) : &queue->slots[queue->taken % queue->capacity];
    if (first)
        *first = slot->first;
    if (second)
        *second = slot->second;
    return slot->pointer;
}

} // namespace

SlotQueue* slot_queue_create(int32_t capacity, int32_t policy, SlotReleaseFunction release)
{
    if (capacity <= 0 || (policy == SLOT_RELEASE_FUNCTION && !release))
        return nullptr;
    void* memory = std::calloc(1, sizeof(SlotQueue) + sizeof(Slot) * size_t(capacity));
    if (!memory)
        return nullptr;
    auto* queue = new (memory) SlotQueue{};
    // The slots start right behind the header, in the same block.
    queue->slots = reinterpret_cast<Slot*>(queue + 1);
    queue->release = release;
    queue->policy = policy;
    queue->capacity = capacity;
    return queue;
}

SlotQueue* slot_queue_create_simple(int32_t capacity)
{
    return slot_queue_create(capacity, SLOT_RELEASE_NONE, nullptr);
}

int32_t slot_queue_push(SlotQueue* queue, void* pointer, int32_t first, int32_t second)
{
    if (!queue)
        return 0;
    std::lock_guard guard(queue->lock);
    int32_t level;
    // When full, the dropped slot is the one refilled: with capacity 3, written 5 and taken 2,
    // both indexes are 2. The push that fills the last free slot returns the capacity as well.
    if (queue->written - queue->taken == queue->capacity) {
        slot_queue_drop(queue, true);
        level = queue->capacity;
    } else {
        level = int32_t(queue->written - queue->taken) + 1;
    }
    queue->slots[queue->written % queue->capacity] = {pointer, first, second};
    ++queue->written;
    return level;
}

int32_t slot_queue_push_pointer(SlotQueue* queue, void* pointer)
{
    return slot_queue_push(queue, pointer, 0, 0);
}

void* slot_queue_pop(SlotQueue* queue, int32_t* first, int32_t* second)
{
    return read_oldest(queue, first, second, true);
}

void* slot_queue_pop_pointer(SlotQueue* queue)
{
    return slot_queue_pop(queue, nullptr, nullptr);
}

// The queue still owns the pointer: a push or clear on another thread may release it once this
// returns.
void* slot_queue_peek(SlotQueue* queue, int32_t* first, int32_t* second)
{
    return read_oldest(queue, first, second, false);
}

void* slot_queue_peek_pointer(SlotQueue* queue)
{
    return slot_queue_peek(queue, nullptr, nullptr);
}

int32_t slot_queue_count(SlotQueue* queue)
{
    if (!queue)
        return 0;
    std::lock_guard guard(queue->lock);
    return int32_t(queue->written - queue->taken);
}

void slot_queue_clear(SlotQueue* queue)
{
    if (!queue)
        return;
    std::lock_guard guard(queue->lock);
    while (slot_queue_drop(queue, true)) {
    }
}

void slot_queue_destroy(SlotQueue* queue)
{
    if (!queue)
        return;
    slot_queue_clear(queue);
    // Placement new on calloc memory calls for an explicit destructor and free(), not delete.
    queue->~SlotQueue();
    std::free(queue);
}
