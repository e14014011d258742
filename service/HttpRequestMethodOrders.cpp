/*
 * Builds the order and confirmation queries for the payment host. Both start from
 * packageCommonOrderString, which stamps the time and derives the short "auth"; each then appends
 * its own "key", signed over the raw values, and DictionaryConvertString escapes the result. These
 * requests do not use the service envelope or its session.
 */
#include "service/HttpRequestMethod.h"

#include "platform/foundation/DeviceIdentifier.h"
#include "service/ClientConfig.h"
#include "service/URLEncoder.h"

#include <cmath>

using Parameters = HttpRequestMethod::Parameters;

namespace {

constexpr const char* kChannel = "1006";

// An absent field reads as empty text, so a missing device or user simply adds nothing to the
// signed text.
std::string valueOf(const Parameters& fields, std::string_view name)
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

} // namespace

Parameters HttpRequestMethod::packageCommonOrderString(const Text& userId, const Text& halvaneId)
{
    // Read once, so that the "ts" field and the bucket inside "auth" describe the same second.
    long long ts = wholeSecondsNow();
    auto device = lumora::DeviceIdentifier::identifier();
    // Rounds to the nearest whole number, halves upward for these positive times: with a factor of
    // 0.5, a ts of 1001 gives 500.5 and so "501".
    std::string bucket = std::to_string(std::llround(static_cast<double>(ts) * ClientConfig::orderTimeFactor()));
    // The joining order is part of the signature: device, user, channel, constant, bucket. Just
    // the first 6 of the 32 hex digits are kept.
    std::string auth
        = signature(device.value_or("") + userId.value_or("") + kChannel + ClientConfig::orderConstant() + bucket)
              .substr(0, 6);
    Parameters fields;
    if (userId)
        fields.emplace_back("user", *userId);
    if (halvaneId)
        fields.emplace_back("halvane", *halvaneId);
    fields.emplace_back("ts", std::to_string(ts));
    if (device)
        fields.emplace_back("device", *device);
    fields.emplace_back("isnewrecharge", "1");
    fields.emplace_back("channel", kChannel);
    fields.emplace_back("auth", auth);
    return fields;
}

// The keys sign the values as they are; the query escapes them only for the trip.
std::string HttpRequestMethod::packageGetOrderString(const Text& userId, const Text& halvaneId)
{
    Parameters fields = packageCommonOrderString(userId, halvaneId);
    fields.emplace_back("key",
        signature(valueOf(fields, "device") + valueOf(fields, "user") + kChannel + valueOf(fields, "auth")
            + ClientConfig::orderConstant()));
    return DictionaryConvertString(fields);
}

std::string HttpRequestMethod::packageGetOrder(const Text& userId, const Text& halvaneId)
{
    return ClientConfig::paymentHost() + "order.php?" + packageGetOrderString(userId, halvaneId);
}

std::string HttpRequestMethod::packageConfirmOrderString(
    const Text& userId, const Text& halvaneId, const Text& order, const Text& thirdOrder)
{
    Parameters fields = packageCommonOrderString(userId, halvaneId);
    if (order)
        fields.emplace_back("order", *order);
    if (thirdOrder)
        fields.emplace_back("t-order", *thirdOrder);
    // order and thirdOrder stand between the channel and "auth" in the signed text, unlike their
    // place in the query.
    fields.emplace_back("key",
        signature(valueOf(fields, "device") + valueOf(fields, "user") + kChannel + order.value_or("")
            + thirdOrder.value_or("") + valueOf(fields, "auth") + ClientConfig::orderConstant()));
    return DictionaryConvertString(fields);
}

Parameters HttpRequestMethod::packageConfirmOrder(
    const Text& userId, const Text& halvaneId, const Text& order, const Text& thirdOrder)
{
    // The query goes in "data" for the post, not onto the address as in packageGetOrder.
    return { { "url", ClientConfig::paymentHost() + "confirm.php" },
        { "data", packageConfirmOrderString(userId, halvaneId, order, thirdOrder) } };
}

std::string HttpRequestMethod::DictionaryConvertString(const Parameters& dictionary)
{
    std::string text;
    for (const auto& [key, value] : dictionary) {
        // Each entry adds at least "=", so empty text means the first entry. user "7" and ts "100"
        // give "user=7&ts=100"; no entries give an empty text.
        if (!text.empty())
            text += '&';
        text += key + "=" + URLEncoder::encode(value);
    }
    return text;
}
