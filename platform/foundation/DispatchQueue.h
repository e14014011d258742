#pragma once
#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>
#include <string>

namespace lumora {

// Queues of work: the main queue (the main run loop), the global concurrent queue (real
// threads, as many as the work needs) and serial queues (one real thread each, tasks in order).
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Task = std::function<void()>;

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);
    // Waits for the queued tasks to finish.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(Task task);
    // Runs the task on the queue and waits for it (inline for the main queue on the main
    // thread). Like its model, calling it from a serial queue's own task deadlocks.
    void sync(const Task& task);
    // Queues the task after `delay` of the platform clock; the queue lives until then.
    void after(Clock::Duration delay, Task task);

    const std::string& label() const { return m_label; }

private:
    struct Workers;
    DispatchQueue(std::string label, size_t maxThreads);

    std::string m_label;
    std::shared_ptr<Workers> m_workers; // none for the main queue
};

} // namespace lumora
