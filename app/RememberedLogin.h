#pragma once
#include <string>

// Stores the account in the user defaults the way a successful login keeps it (logged in, the
// name, the enciphered password), so that the next launch logs in again by itself.
void rememberLogin(const std::string& name, const std::string& password);
