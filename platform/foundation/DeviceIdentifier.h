#pragma once
#include <optional>
#include <string>

namespace lumora {

// The device identifier store: an identifier made once per installation (a random UUID in
// upper case) and kept in a private file under the app home. Tests and callers that must
// behave as if the store had none switch it off; tests may also fix the value.
class DeviceIdentifier {
public:
    // The identifier, made and stored on first use; nothing when the store is off or the
    // identifier cannot be stored (an identifier that would change every run is worse than none).
    static std::optional<std::string> identifier();

    static void usePersisted();
    static void useNone();
    static void useFixed(std::string identifier);
};

} // namespace lumora
