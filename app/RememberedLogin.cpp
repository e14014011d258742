/*
 * Passes the name and password straight on to StoredLogin.
 */
#include "app/RememberedLogin.h"

#include "account/StoredLogin.h"

void rememberLogin(const std::string& name, const std::string& password) { StoredLogin::remember(name, password); }
