/*
 * Wraps the MD5 service; text without a NUL is hashed whole.
 */
#include "stats/MD5Coder.h"

#include "service/MD5.h"

std::string MD5Coder::md5(std::string_view text)
{
    return MD5::MD5Hash(text.substr(0, text.find('\0')));
}
