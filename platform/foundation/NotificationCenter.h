#pragma once
#include "platform/foundation/Notification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora {

// Delivers notifications synchronously on the posting thread, to the observers of their name
// (and object, when an observer names one) in the order in which they registered.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // An observer known by its address: its owner removes it (removeObserver) before it goes.
    // An empty name observes every name; a null object observes every object.
    void addObserver(const void* observer, Handler handler, std::string name, const void* object = nullptr);
    // An observer held weakly: once it has died it is removed, and never called.
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, std::function<void(T&, const Notification&)> handler,
                     std::string name, const void* object = nullptr)
    {
        std::weak_ptr<T> weak = observer;
        add(observer.get(), weak, [weak, handler = std::move(handler)](const Notification& note) {
            if (auto alive = weak.lock())
                handler(*alive, note);
        }, std::move(name), object);
    }

    void removeObserver(const void* observer);
    // Removes the observer's registrations for that name (empty: any) and object (null: any).
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);

    void postNotificationName(const std::string& name, NotificationObject object = {},
                              std::map<std::string, std::any> userInfo = {});
    void postNotification(const Notification& notification);

    size_t observerCount() const;

private:
    struct Registration;
    void add(const void* observer, std::weak_ptr<void> lifetime, Handler handler, std::string name,
             const void* object);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
};

} // namespace lumora
