/*
 * Fills the parameter lists of the verification code request and the song search field by field,
 * without signedCall, and recognises one fixed room id.
 */
#include "service/HttpRequestMethod.h"

#include "platform/foundation/DeviceIdentifier.h"

using Parameters = HttpRequestMethod::Parameters;

namespace {

constexpr const char* kQivRoomId = "1017921";

} // namespace

Parameters HttpRequestMethod::packageGetVerificationCode(const Text& purpose, int width, int height)
{
    Parameters query;
    // Without a purpose the "t" field is left out, whereas a missing device identifier is still
    // sent as an empty "imei".
    if (purpose)
        query.emplace_back("t", *purpose);
    query.emplace_back("w", std::to_string(width));
    query.emplace_back("h", std::to_string(height));
    query.emplace_back("imei", lumora::DeviceIdentifier::identifier().value_or(""));
    query.emplace_back("r", requestStamp());
    return query;
}

Parameters HttpRequestMethod::packageGetSearchSongList(const Text& keyword, int page, int size)
{
    Parameters query;
    query.emplace_back("cmd", "300");
    if (keyword)
        query.emplace_back("keyword", *keyword);
    query.emplace_back("outputtype", "json");
    query.emplace_back("imei", lumora::DeviceIdentifier::identifier().value_or(""));
    query.emplace_back("page", std::to_string(page));
    query.emplace_back("pageSize", std::to_string(size));
    return query;
}

// An absent roomId compares unequal to the text, so it gives false without a check of its own.
bool HttpRequestMethod::isQivRoom(const Text& roomId) { return roomId == kQivRoomId; }
