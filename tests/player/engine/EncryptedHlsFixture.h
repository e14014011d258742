#pragma once
#include <filesystem>

namespace lumora::test {

// The "hls-aes" fixture made in `folder` from the plain "hls" one: its first segment encrypted
// with AES-128 (the rest plain), tone.m3u8 naming the key "tone.key" and an explicit IV, and
// "wrong.key", a key that does not decrypt it. False with a failure noted when it cannot.
bool makeEncryptedHls(const std::filesystem::path& plain, const std::filesystem::path& folder);

} // namespace lumora::test
