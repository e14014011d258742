#pragma once
#include <string>

// The remembered password as the user defaults keep it: DES (ECB, PKCS7 padding) under the
// first 8 bytes of the client's cipher key, as Base64 with a blank after every 60 characters.
namespace PasswordCipher {

std::string encipher(const std::string& password);
// Empty when the text is no Base64 or does not decipher.
std::string decipher(const std::string& stored);

} // namespace PasswordCipher
