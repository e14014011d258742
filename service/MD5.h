#pragma once
#include <optional>
#include <string>
#include <string_view>

// MD5 digests of texts and files, for the signatures of the service requests.
namespace MD5 {

// The digest of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
std::string MD5Hash(std::string_view text);
// The digest of the file's bytes as 32 lower-case hexadecimal digits; nothing when the file
// cannot be opened or read.
std::optional<std::string> fileMD5(const std::string& path);

} // namespace MD5
