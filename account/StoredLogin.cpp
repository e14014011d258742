#include "account/StoredLogin.h"

#include "account/PasswordCipher.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace StoredLogin {
namespace {

lumora::UserDefaults& defaults() { return lumora::UserDefaults::standardUserDefaults(); }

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
    defaults().setObject("", kLoginNameKey);
    defaults().setBool(false, kIsLoginKey);
    defaults().setObject("", kLoginPasswordKey);
    defaults().synchronize();
}

bool isRemembered() { return defaults().boolForKey(kIsLoginKey); }

std::string name() { return defaults().stringForKey(kLoginNameKey).value_or(""); }

std::string password() { return PasswordCipher::decipher(defaults().stringForKey(kLoginPasswordKey).value_or("")); }

} // namespace StoredLogin
