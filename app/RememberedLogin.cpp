#include "app/RememberedLogin.h"

#include "account/PasswordCipher.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/app/LeftMenuViewController.h"

#include <nlohmann/json.hpp>

void rememberLogin(const std::string& name, const std::string& password)
{
    auto& defaults = lumora::UserDefaults::standardUserDefaults();
    defaults.setBool(true, LeftMenuViewController::kIsLoginKey);
    defaults.setObject(name, LeftMenuViewController::kLoginNameKey);
    defaults.setObject(PasswordCipher::encipher(password), LeftMenuViewController::kLoginPasswordKey);
    defaults.synchronize();
}
