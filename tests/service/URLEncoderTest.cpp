/*
 * Checks percent-encoding in both directions: what is encoded must decode to the same text, and
 * input that cannot be decoded gives nullopt.
 */
#include "service/URLEncoder.h"

#include <gtest/gtest.h>

TEST(URLEncoder, encodesEverythingButUnreservedCharacters)
{
    struct Case { std::string text, encoded; };
    // Encoding goes byte by byte in upper-case hex: 星 is E6 98 9F in UTF-8 and becomes three
    // escapes.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"{}", "%7B%7D"},
        {"a b", "a%20b"},
        {"=,!$&'()*+;@?:/#", "%3D%2C%21%24%26%27%28%29%2A%2B%3B%40%3F%3A%2F%23"},
        {"\"<>|\\^`%[]", "%22%3C%3E%7C%5C%5E%60%25%5B%5D"},
        {"\n\t\x7f", "%0A%09%7F"},
        {"星币", "%E6%98%9F%E5%B8%81"},
        {"{\"userName\":\"张三\"}", "%7B%22userName%22%3A%22%E5%BC%A0%E4%B8%89%22%7D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLEncoder::encode(c.text), c.encoded) << c.text;
        EXPECT_EQ(URLEncoder::decode(c.encoded), c.text) << c.encoded;
    }
}

TEST(URLEncoder, decodeKeepsPlusAndAcceptsLowerCaseHex)
{
    // A bare "+" stays a plus instead of turning into a space.
    EXPECT_EQ(URLEncoder::decode("a+b%2b%e6%98%9f"), "a+b+星");
    EXPECT_EQ(URLEncoder::decode("native://mobile?method='x'"), "native://mobile?method='x'");
}

TEST(URLEncoder, decodeRefusesMalformedEscapesAndBrokenUtf8)
{
    // The first four are broken escapes; the others are well formed, but their bytes are not valid
    // UTF-8.
    for (const char* bad : {"%", "abc%4", "%zz", "%4g", "%FF", "%C3", "%C0%AF", "%ED%A0%80"})
        EXPECT_EQ(URLEncoder::decode(bad), std::nullopt) << bad;
}
