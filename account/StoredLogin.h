#pragma once
#include "service/AppHttpRequest.h"

#include <string>

// The remembered account in the user defaults, which the next launch logs in with by itself:
// `lumora_islogin`, `lumora_loginName` (as typed) and `lumora_loginPWD` (enciphered).
namespace StoredLogin {

inline constexpr const char* kIsLoginKey = "lumora_islogin";
inline constexpr const char* kLoginNameKey = "lumora_loginName";
inline constexpr const char* kLoginPasswordKey = "lumora_loginPWD";

void remember(const std::string& name, const std::string& password);
// After a password change: the remembered password becomes the new one, when an account is
// remembered at all.
void replacePassword(const std::string& password);
// The log-out: no account remembered, name and password emptied, no automatic login running.
void forget();

bool isRemembered();
std::string name();
// Empty when nothing is stored or it does not decipher.
std::string password();

// The login with the stored account that a launch sends by itself; the answer goes to
// `completion`, as any login's.
void logInAutomatically(AppHttpRequest::Completion completion);
// A login by hand or a log-out supersedes the automatic login: should its answer come later,
// it is dropped before it sets the user or the service session.
void cancelAutomaticLogin();

} // namespace StoredLogin
