#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace lumora {

// What a notification is about: nothing, an object (raw or shared pointer: observers filter by
// its address), or a plain value (a boxed bool, number or text).
class NotificationObject {
public:
    NotificationObject() = default;
    NotificationObject(std::nullptr_t) {}
    template <class T>
    NotificationObject(T* object) : m_identity(object), m_value(object) {}
    template <class T>
    NotificationObject(std::shared_ptr<T> object) : m_identity(object.get()), m_value(std::move(object)) {}
    NotificationObject(bool value) : m_value(value) {}
    NotificationObject(int value) : m_value(static_cast<long long>(value)) {}
    NotificationObject(long value) : m_value(static_cast<long long>(value)) {}
    NotificationObject(long long value) : m_value(value) {}
    NotificationObject(double value) : m_value(value) {}
    NotificationObject(const char* text) : m_value(std::string(text)) {}
    NotificationObject(std::string text) : m_value(std::move(text)) {}

    // The address observers compare with; null for nothing and for plain values.
    const void* identity() const { return m_identity; }
    bool isNil() const { return !m_value.has_value(); }

    // The object when it was posted as a T* or a shared_ptr<T>; else null.
    template <class T>
    T* pointer() const
    {
        if (auto raw = std::any_cast<T*>(&m_value))
            return *raw;
        if (auto shared = std::any_cast<std::shared_ptr<T>>(&m_value))
            return shared->get();
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> shared() const
    {
        auto shared = std::any_cast<std::shared_ptr<T>>(&m_value);
        return shared ? *shared : nullptr;
    }
    // A plain value: bool, long long, double or std::string; else null.
    template <class T>
    const T* value() const
    {
        return std::any_cast<T>(&m_value);
    }

private:
    const void* m_identity = nullptr;
    std::any m_value;
};

// One posted notification: its name, its object and optional user information (values of any
// type by key, such as the keyboard's end frame).
struct Notification {
    std::string name;
    NotificationObject object;
    std::map<std::string, std::any> userInfo;

    template <class T>
    const T* info(const std::string& key) const
    {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

} // namespace lumora
