#pragma once
#include "platform/foundation/KeyValueObservable.h"
#include "platform/foundation/Notification.h"

#include <string>

// An object that wants to hear the changes of an observed key. The change's user information
// holds "old" and "new".
class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKeyPath(const std::string& keyPath, lumora::KeyValueObservable* object,
                                        const lumora::Notification& change) = 0;
};
