#pragma once
#include <cstdint>

// The engine's one queue type: a fixed ring of slots (a pointer and two integers) under its own
// lock. A push into a full queue drops the oldest slot, so producers never block.

enum SlotReleasePolicy {
    SLOT_RELEASE_NONE = 0,
    SLOT_RELEASE_FREE = 1,     // the pointer is released with free()
    SLOT_RELEASE_FUNCTION = 2, // the pointer is given to the queue's release function
};

typedef void (*SlotReleaseFunction)(void* pointer);

struct SlotQueue;

SlotQueue* slot_queue_create(int32_t capacity, int32_t policy, SlotReleaseFunction release);
SlotQueue* slot_queue_create_simple(int32_t capacity);
// Fill level after the push (1..capacity; capacity means the oldest slot was dropped); 0 without a queue.
int32_t slot_queue_push(SlotQueue* queue, void* pointer, int32_t first, int32_t second);
int32_t slot_queue_push_pointer(SlotQueue* queue, void* pointer);
// The oldest slot's pointer (ownership passes to the caller) or none; the outs get its integers or 0.
void* slot_queue_pop(SlotQueue* queue, int32_t* first, int32_t* second);
void* slot_queue_pop_pointer(SlotQueue* queue);
void* slot_queue_peek(SlotQueue* queue, int32_t* first, int32_t* second);
void* slot_queue_peek_pointer(SlotQueue* queue);
int32_t slot_queue_count(SlotQueue* queue);
void slot_queue_clear(SlotQueue* queue);
void slot_queue_destroy(SlotQueue* queue);
