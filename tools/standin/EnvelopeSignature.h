#pragma once
#include "tools/standin/ReceivedRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumora::envelope {

// Lower-case hexadecimal MD5 of the bytes.
std::string md5Hex(std::string_view bytes);

// The key a client computes over the received fields: MD5 of mtd, imei, args, pid, sid, uid
// and st joined in that order, each left out when absent or empty.
std::string expectedKey(const FormFields& fields);

bool keyMatches(const FormFields& fields);

} // namespace lumora::envelope
