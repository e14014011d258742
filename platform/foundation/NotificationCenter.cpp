/*
 * Keeps registrations in order behind a mutex and hands a posted notification to those that match
 * its name and object. A post copies the matching shared pointers under the lock and calls the
 * handlers after releasing it. A registration removed meanwhile therefore stays in memory until
 * the post has finished with it, and its removed flag tells the post to pass over it.
 * Registrations whose weakly held observer has died are swept out on the next add or post.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>

namespace lumora {

struct NotificationCenter::Registration {
    const void* observer;
    std::weak_ptr<void> lifetime; // empty for observers known only by address
    bool weak;
    Handler handler;
    std::string name;
    const void* object;
    // Atomic because the delivery loop of a post reads it without the mutex while a removal on
    // another thread may be setting it.
    std::atomic<bool> removed{false};

    bool dead() const { return removed || (weak && lifetime.expired()); }
    bool matches(const Notification& note) const
    {
        return (name.empty() || name == note.name) && (!object || object == note.object.identity());
    }
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter; // never destroyed: posts may come late
    return *center;
}

void NotificationCenter::add(const void* observer, std::weak_ptr<void> lifetime, Handler handler,
                             std::string name, const void* object)
{
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    // Must come before the move below, which empties lifetime. An observer known only by address
    // arrives with an empty weak_ptr, which counts as expired, so weak is false and dead() depends
    // on the removed flag alone.
    registration->weak = !lifetime.expired();
    registration->lifetime = std::move(lifetime);
    registration->handler = std::move(handler);
    registration->name = std::move(name);
    registration->object = object;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [](const auto& r) { return r->dead(); });
    m_registrations.push_back(std::move(registration));
}

void NotificationCenter::addObserver(const void* observer, Handler handler, std::string name, const void* object)
{
    add(observer, {}, std::move(handler), std::move(name), object);
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const auto& r) {
        if (r->observer != observer)
            return false;
        r->removed = true; // a post under way skips it too
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const auto& r) {
        // An empty name or null object in the call is a wildcard, but one in the registration is
        // not: removing "x" leaves a registration made for all names in place, since "" differs
        // from "x".
        if (r->observer != observer || (!name.empty() && r->name != name) || (object && r->object != object))
            return false;
        r->removed = true;
        return true;
    });
}

void NotificationCenter::postNotificationName(const std::string& name, NotificationObject object,
                                              std::map<std::string, std::any> userInfo)
{
    postNotification(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::postNotification(const Notification& notification)
{
    // Handlers run unlocked: they may post, add or remove observers.
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_registrations, [](const auto& r) { return r->dead(); });
        for (const auto& r : m_registrations)
            if (r->matches(notification))
                receivers.push_back(r);
    }
    // Asked again just before the call, since an earlier handler may have removed this observer.
    // Observers added by a handler are not in receivers and wait for the next post.
    for (const auto& r : receivers)
        if (!r->dead())
            r->handler(notification);
}

size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    // Expired registrations can stay in the vector until the next add or post, so its size would
    // count too many.
    return std::count_if(m_registrations.begin(), m_registrations.end(), [](const auto& r) { return !r->dead(); });
}

} // namespace lumora
