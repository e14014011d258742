#pragma once
#include <string>
#include <string_view>

class MD5Coder {
public:
    // The MD5 digest of the text's bytes up to its first NUL, as 32 upper-case hex digits.
    static std::string md5(std::string_view text);
};
