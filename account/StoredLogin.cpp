/*
 * Keeps one account in the standard user defaults and sends the login that uses it. The password
 * is enciphered on every write of a new one and deciphered on reading, so both directions depend
 * on the same PasswordCipher. logInAutomatically does not test the stored flag itself;
 * isRemembered is there for that.
 */
#include "account/StoredLogin.h"

#include "account/PasswordCipher.h"
#include "platform/foundation/UserDefaults.h"
#include "service/HttpRequestMethod.h"
#include "service/LumoraAppHttpClient.h"

#include <nlohmann/json.hpp>

namespace StoredLogin {
namespace {

lumora::UserDefaults& defaults() { return lumora::UserDefaults::standardUserDefaults(); }

// The owner of the automatic login's request, by which it is cancelled.
constexpr char kAutomaticLogin = 0;

} // namespace

void remember(const std::string& name, const std::string& password)
{
    defaults().setObject(name, kLoginNameKey);
    defaults().setBool(true, kIsLoginKey);
    defaults().setObject(PasswordCipher::encipher(password), kLoginPasswordKey);
    defaults().synchronize();
}

void replacePassword(const std::string& password)
{
    if (!isRemembered())
        return;
    defaults().setObject(PasswordCipher::encipher(password), kLoginPasswordKey);
    defaults().synchronize();
}

void forget()
{
    // The request is stopped before the stored values change. The keys are then overwritten rather
    // than removed, and isRemembered looks at the flag alone.
    cancelAutomaticLogin();
    defaults().setObject("", kLoginNameKey);
    defaults().setBool(false, kIsLoginKey);
    defaults().setObject("", kLoginPasswordKey);
    defaults().synchronize();
}

bool isRemembered() { return defaults().boolForKey(kIsLoginKey); }

std::string name() { return defaults().stringForKey(kLoginNameKey).value_or(""); }

std::string password() { return PasswordCipher::decipher(defaults().stringForKey(kLoginPasswordKey).value_or("")); }

void logInAutomatically(AppHttpRequest::Completion completion)
{
    // The constant's address identifies the request, so cancelAutomaticLogin has to pass the same
    // address; its value plays no part.
    AppHttpRequest::httpPostRequestWithBlock(&kAutomaticLogin, "loginWithUserInfo",
                                             HttpRequestMethod::packageLogin(name(), password(), false, ""),
                                             std::move(completion));
}

void cancelAutomaticLogin() { AppHttpRequest::cancelAppHttpRequestWithMethod(&kAutomaticLogin, "POST", kServicePath); }

} // namespace StoredLogin
