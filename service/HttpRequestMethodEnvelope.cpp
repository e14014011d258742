/*
 * Assembles and signs the envelope that the service calls share. signedCall and
 * sessionStartingCall turn an arguments object into JSON and hand it to
 * packageUniversalDictionary, which adds the device and the ServerInfo session and appends the MD5
 * key last.
 */
#include "service/HttpRequestMethod.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceIdentifier.h"
#include "service/MD5.h"
#include "service/ServerInfo.h"
#include "service/ServiceArgs.h"
#include "service/URLEncoder.h"

#include <cctype>
#include <cmath>

HttpRequestMethod::Parameters HttpRequestMethod::packageUniversalDictionary(const Text& mtd, const Text& args)
{
    Parameters fields;
    fields.reserve(8);
    std::string signing;
    // Sends and signs a value in one step, so both keep the same order. A nil value is sent as an
    // empty field and adds nothing to the signed text.
    auto add = [&](const char* name, const Text& value) {
        fields.emplace_back(name, value.value_or(""));
        if (value)
            signing += *value;
    };
    if (mtd)
        add("mtd", mtd);
    add("imei", lumora::DeviceIdentifier::identifier());
    // The signature covers the percent-encoded text, not the raw JSON.
    add("args", URLEncoder::encode(args.value_or("{}")));
    add("pid", "2");
    const ServerInfo& session = ServerInfo::sharedInstance();
    add("sid", session.sessionid);
    add("uid", session.connectedUserId);
    add("st", session.servertime);
    fields.emplace_back("key", signature(signing));
    return fields;
}

HttpRequestMethod::Parameters HttpRequestMethod::signedCall(const char* mtd, const ServiceArgs& args)
{
    return packageUniversalDictionary(mtd, args.json());
}

HttpRequestMethod::Parameters HttpRequestMethod::sessionStartingCall(const char* mtd, const ServiceArgs& args)
{
    std::string json = args.json();
    // Must come before packageUniversalDictionary, which reads sid, uid and st from this same
    // instance.
    ServerInfo::sharedInstance().clear();
    return packageUniversalDictionary(mtd, json);
}

std::string HttpRequestMethod::signature(std::string_view text)
{
    std::string digest = MD5::MD5Hash(text);
    for (char& c : digest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

long long HttpRequestMethod::wholeSecondsNow()
{
    return static_cast<long long>(std::floor(lumora::Clock::timeIntervalSince1970()));
}

std::string HttpRequestMethod::requestStamp() { return std::to_string(wholeSecondsNow()) + "121"; }
