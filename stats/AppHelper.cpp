#include "stats/AppHelper.h"

#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/Keychain.h"

using namespace lumora;

std::string AppHelper::getLMSUDIDForAppName(const std::string& appKey)
{
    if (auto kept = Keychain::password(kKeychainService, appKey); kept && !kept->empty())
        return *kept;
    auto identifier = DeviceIdentifier::identifier();
    if (!identifier)
        return {};
    // An existing (empty) item is never replaced, and a failed store changes nothing: the
    // identifier is the answer either way.
    Keychain::addPassword(*identifier, kKeychainService, appKey);
    return *identifier;
}
