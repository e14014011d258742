/*
 * Pins the envelope around a request: which fields it has, their order, how the arguments are
 * encoded and how the key is made. The key is the MD5 of the other values joined in field order,
 * with the arguments in their encoded form. Order and encoding are therefore part of the
 * signature, and changing either changes the key.
 */
#include "tests/service/HttpRequestMethodFixture.h"

#include "service/MD5.h"
#include "service/URLEncoder.h"

#include <nlohmann/json.hpp>

using H = HttpRequestMethod;

TEST_F(HttpRequestMethodTest, envelopeCarriesEightFieldsSignedOverTheEncodedArgs)
{
    auto fields = H::packageUniversalDictionary("MobileService.UserService.getUserInfo", R"({"userId":"42"})");
    // Compared pair by pair, so the order counts too.
    const lumora::Parameters expected = {
        {"mtd", "MobileService.UserService.getUserInfo"},
        {"imei", kDevice},
        {"args", "%7B%22userId%22%3A%2242%22%7D"},
        {"pid", "2"},
        {"sid", "SESSION"},
        {"uid", "10001"},
        {"st", "1700000000"},
        // md5 of the seven values above joined without separators
        {"key", "7de3a6dc4b110550eccc06a52ca20256"},
    };
    EXPECT_EQ(fields, expected);
}

// Without a method the mtd field is left out altogether, while missing arguments become {} and the
// device and session fields stay, empty.
TEST_F(HttpRequestMethodTest, missingPartsAreEmptyAndSignNothing)
{
    ServerInfo::sharedInstance().clear();
    lumora::DeviceIdentifier::useNone();
    auto fields = H::packageUniversalDictionary(std::nullopt, std::nullopt);
    const lumora::Parameters expected = {
        {"imei", ""}, {"args", "%7B%7D"}, {"pid", "2"}, {"sid", ""}, {"uid", ""}, {"st", ""},
        {"key", "f3b82f5cedd7a4eb05e567ebf91c46d7"}, // md5 of "%7B%7D2"
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(HttpRequestMethodTest, everySpecialCharacterIsEncodedAndChangesTheKey)
{
    auto keyOf = [](const std::string& nick) {
        return field(H::packageModifyNickName(nick), "key");
    };
    const std::string plain = keyOf("ab");
    // Each of these would break or alter a form body if sent raw.
    for (std::string odd : {"a b", "a&b", "a=b", "a+b", "a/b", "张三"}) {
        auto fields = H::packageModifyNickName(odd);
        const std::string args = field(fields, "args");
        EXPECT_EQ(args.find_first_of(" &=+/{}\""), std::string::npos) << args;
        EXPECT_EQ(nlohmann::json::parse(*URLEncoder::decode(args))["nickName"], odd);
        EXPECT_NE(field(fields, "key"), plain) << odd;
    }
}

TEST_F(HttpRequestMethodTest, keyIsLowerCaseMD5OfTheJoinedFields)
{
    auto fields = H::packageGetLiveList(1, 2, 20);
    std::string joined;
    // Fields are joined in the order the builder gave them; sorting them would give another
    // digest.
    for (const auto& [name, value] : fields)
        if (name != "key")
            joined += value;
    std::string expected = MD5::MD5Hash(joined);
    std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
    EXPECT_EQ(field(fields, "key"), expected);
    EXPECT_EQ(field(fields, "key").find_first_of("ABCDEF"), std::string::npos);
}

TEST_F(HttpRequestMethodTest, textThatIsNotUtf8IsSentReplacedNotLost)
{
    // The literal is split because "\xffb" would be read as one hex escape that swallows the b.
    // The byte comes back as U+FFFD, the three bytes EF BF BD.
    auto fields = H::packageModifyNickName(std::string("a\xff" "b"));
    EXPECT_EQ(nlohmann::json::parse(*URLEncoder::decode(field(fields, "args")))["nickName"], "a\xEF\xBF\xBD" "b");
}
