/*
 * Tests how command line arguments become options. The parser returns either the filled options or
 * a text with the reason for refusing them, so each test first settles which of the two it got.
 * One test reads all options together, one takes the defaults, and two walk tables of refused and
 * accepted values.
 */
#include "app/AppOptions.h"
#include "platform/foundation/JsonNesting.h"

#include <gtest/gtest.h>

using lumora::AppOptions;
using lumora::DisplayMode;

TEST(AppOptions, ReadsEveryOption)
{
    auto parsed = AppOptions::parse({"--web-root", "http://127.0.0.1:4000", "--home", "/tmp/h", "--headless",
                                     "--open-url", "lumora://127.0.0.1:4000/?action=openLive&roomId=1",
                                     "--push", R"({"aps":{"alert":"开播"},"msgType":1})", "--seconds", "2.5",
                                     "--output", "/tmp/o", "--steps", "/tmp/s",
                                     "--remember-login", "lumora_demo:demo:1234"});
    // The reason is read only if the check fails, as the text after an assertion is not evaluated
    // otherwise. On success std::get would throw.
    ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& o = std::get<AppOptions>(parsed);
    // A missing final slash is added to the web root.
    EXPECT_EQ(o.webRoot, "http://127.0.0.1:4000/");
    EXPECT_EQ(o.home, "/tmp/h");
    EXPECT_EQ(o.display, DisplayMode::Headless);
    EXPECT_EQ(o.openURL, "lumora://127.0.0.1:4000/?action=openLive&roomId=1");
    EXPECT_EQ(o.pushPayload["aps"]["alert"], "开播");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.output, "/tmp/o");
    EXPECT_EQ(o.steps, "/tmp/s");
    // The login is split at its first colon, so a password may hold colons itself:
    // "lumora_demo:demo:1234" gives lumora_demo and demo:1234.
    EXPECT_EQ(o.rememberedName, "lumora_demo");
    EXPECT_EQ(o.rememberedPassword, "demo:1234");
}

TEST(AppOptions, DefaultsLeaveTheConfigurationAndDisplayToTheMachine)
{
    auto parsed = AppOptions::parse({});
    const auto& o = std::get<AppOptions>(parsed);
    EXPECT_TRUE(o.webRoot.empty());
    EXPECT_EQ(o.display, DisplayMode::Automatic);
    // A null payload means that no push was given, as a given one must be a JSON object.
    EXPECT_TRUE(o.pushPayload.is_null());
    EXPECT_EQ(o.seconds, 0);
}

TEST(AppOptions, RefusesBadInputWithAReason)
{
    // Each row is refused for one reason. Ports run from 1 to 65535, so 0 and 65536 fail just
    // outside, and "80x" fails because the whole text must be a number, as "3s" does for the
    // seconds. In the first nesting row the object adds one level to the kMostNesting arrays,
    // which makes it one level too deep.
    struct Case {
        std::vector<std::string> arguments;
        // A fragment of the reason, so its wording may change around it.
        const char* reasonHas;
    } cases[] = {
        {{"--fast"}, "unknown option"},
        {{"--seconds"}, "wants a value"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "3s"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--web-root", "127.0.0.1:80"}, "--web-root"},
        {{"--web-root", "ftp://127.0.0.1/"}, "--web-root"},
        {{"--web-root", "http://"}, "with a host"},
        {{"--web-root", "http://:8080/"}, "with a host"},
        {{"--web-root", "http://127.0.0.1:0/"}, "65535"},
        {{"--web-root", "http://127.0.0.1:65536/"}, "65535"},
        {{"--web-root", "http://127.0.0.1:80x/"}, "65535"},
        {{"--web-root", "http://127.0.0.1:/"}, "65535"},
        {{"--web-root", "http://[::1/"}, "--web-root"},
        {{"--open-url", "http://x/"}, "lumora://"},
        {{"--push", "[1,2]"}, "JSON object"},
        {{"--push", "{broken"}, "JSON object"},
        // Nested too deep to be copied safely or stored and read back.
        {{"--push", "{\"aps\":" + std::string(lumora::kMostNesting, '[') + std::string(lumora::kMostNesting, ']') + "}"},
         "nested at most"},
        {{"--push", "{\"aps\":" + std::string(30000, '[') + std::string(30000, ']') + "}"}, "nested at most"},
        {{"--home", ""}, "--home"},
        {{"--remember-login", "nopassword"}, "NAME:PASSWORD"},
        {{"--remember-login", ":pw"}, "NAME:PASSWORD"},
    };
    for (const auto& c : cases) {
        auto parsed = AppOptions::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.arguments[0];
        EXPECT_NE(std::get<std::string>(parsed).find(c.reasonHas), std::string::npos) << std::get<std::string>(parsed);
    }
}

TEST(AppOptions, TakesWebRootsWithAHostAndAnOptionalPort)
{
    // A bracketed IPv6 host has colons of its own that must not be taken for the port's. In the
    // last address the port ends at the question mark, without a slash.
    for (const char* root : {"http://127.0.0.1:18080/app/", "https://localhost", "http://[::1]:8080/", "http://h:1?x"}) {
        auto parsed = AppOptions::parse({"--web-root", root});
        ASSERT_TRUE(std::holds_alternative<AppOptions>(parsed)) << root << ": " << std::get<std::string>(parsed);
    }
}
