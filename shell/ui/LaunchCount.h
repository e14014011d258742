#pragma once
#include "platform/foundation/UserDefaults.h"

#include <limits>

// The launches of the current version in the user defaults: counted by the application
// delegate at every launch, moved on by the satisfaction survey when it is closed.
namespace LaunchCount {

inline constexpr const char* key = "launchCount";

// One more. A stored count already at the largest integer (or a real beyond it, which reads as
// that integer) stays there instead of wrapping round to a negative count.
inline void increase(lumora::UserDefaults& defaults)
{
    const long long count = defaults.integerForKey(key);
    defaults.setInteger(count < std::numeric_limits<long long>::max() ? count + 1 : count, key);
}

} // namespace LaunchCount
