#pragma once
#include "platform/foundation/NotificationCenter.h"

#include <any>
#include <string>

namespace lumora {

// Key-value observing of named properties: an object derives from this and sets its observed
// fields through setObservedValue(); every set (also of an equal value) reaches the observers
// of that key, in registration order, as a notification named after the key whose object is
// the observed one (as a KeyValueObservable*) and whose user information holds "old" and "new".
class KeyValueObservable {
public:
    // Observers register here: addObserver(observer, handler, "closed"), weak ones included.
    NotificationCenter& keyValueObservers() { return m_observers; }

protected:
    template <class T>
    void setObservedValue(T& field, T value, const std::string& key)
    {
        T old = std::move(field);
        field = value;
        didChangeValueForKey(key, std::move(old), std::move(value));
    }
    void didChangeValueForKey(const std::string& key, std::any oldValue, std::any newValue)
    {
        m_observers.postNotificationName(key, this, {{"old", std::move(oldValue)}, {"new", std::move(newValue)}});
    }

private:
    NotificationCenter m_observers;
};

} // namespace lumora
