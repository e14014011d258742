/*
 * Starts a service for a test and talks to it over HTTP on the loopback address, handing replies
 * back as parsed JSON. A call goes from call() through envelope(), which encodes the arguments and
 * adds the key, to postJson(). The constants that the tests share with the service reach it
 * through the file testClientConfig() writes, whose path the fixture passes to the service's
 * constructor.
 */
#pragma once
// A client of the stand-in service for its tests: signs envelopes as the phone client does.
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace lumora::standin_test {

// Gives the digest as 32 lowercase hex digits; "%02x" keeps leading zeros, so byte 10 becomes
// "0a".
inline std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

// Escapes every byte but letters, digits and "-_.~", as the client's encoder does for JSON text.
inline std::string percentEncode(const std::string& text)
{
    std::string encoded;
    char escape[4];
    // The unsigned type matters for UTF-8 text: bytes from 0x80 up would be negative as a signed
    // char, which std::isalnum must not be given. "小" becomes "%E5%B0%8F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// Left at its default, the three fields are sent empty, as a call made before signing in.
struct Session {
    std::string sid, uid, st;
};

// The eight envelope fields of a call, signed.
inline httplib::Params envelope(const std::string& mtd, const nlohmann::json& args, const Session& session = {},
                                const std::string& imei = "imei-standin-test")
{
    httplib::Params fields{{"mtd", mtd}, {"imei", imei}, {"args", percentEncode(args.dump())}, {"pid", "2"},
                           {"sid", session.sid}, {"uid", session.uid}, {"st", session.st}};
    // The key covers the values joined in this fixed order, with args in its percent-encoded form.
    // Params is a multimap sorted by name, so looping over it directly would join them in another
    // order.
    std::string signedText;
    for (const char* name : {"mtd", "imei", "args", "pid", "sid", "uid", "st"})
        signedText += fields.find(name)->second;
    fields.emplace("key", md5Hex(signedText));
    return fields;
}

// The constants the tests' service shares with them, whatever the client's file holds.
inline constexpr const char* kLoginConstant = "test-login-k17ch";
inline constexpr const char* kOrderConstant = "test-order-13";
inline constexpr double kOrderTimeFactor = 0.01;

inline std::filesystem::path testClientConfig()
{
    auto path = std::filesystem::path(testing::TempDir()) / ("standin-config-" + std::to_string(getpid()));
    // The process id in the name keeps test processes running side by side from sharing a file.
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << "# shared constants\nplatformLoginConstant = " << kLoginConstant
                        << "\norderConstant = " << kOrderConstant << "  # 13 characters\norderTimeFactor = "
                        << kOrderTimeFactor << "\nwebRoot = http://127.0.0.1:1/\n";
    return path;
}

// GoogleTest builds a new fixture object for each test, so accounts and captchas changed by one
// test don't carry over to the next.
class StandinTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.start()); }

    httplib::Client client() const { return httplib::Client("127.0.0.1", service.port()); }

    nlohmann::json postJson(const std::string& path, const httplib::Params& fields) const
    {
        auto res = client().Post(path.c_str(), fields);
        // No HTTP reply gives a null value, while a body that isn't JSON gives a discarded one
        // instead of throwing.
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }

    nlohmann::json getJson(const std::string& pathAndQuery) const
    {
        auto res = client().Get(pathAndQuery.c_str());
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }

    nlohmann::json call(const std::string& mtd, const nlohmann::json& args, const Session& session = {}) const
    {
        return postJson("/MServices.php", envelope(mtd, args, session));
    }

    StandinService service{StandinService::defaultFixtures(), testClientConfig()};
};

inline constexpr const char* kLogin = "MobileService.UserService.loginWithUserInfo";
inline constexpr const char* kGetUserInfo = "MobileService.UserService.getUserInfo";

} // namespace lumora::standin_test
