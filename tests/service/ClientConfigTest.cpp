/*
 * Checks the client settings, which are static and so shared by the whole process: the values the
 * bundled file gives, text applied over them, refusal of bad text, and loading from a path.
 * Success is an empty optional and failure an error whose description is compared word for word.
 * Since apply and load change the shared values, the fixture reloads after each test, so that the
 * next one starts from the bundled file.
 */
#include "service/ClientConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ClientConfigTest : public testing::Test {
protected:
    // Runs even after a failed assertion in the test body, so replaced values do not leak into
    // later tests.
    void TearDown() override { ASSERT_EQ(ClientConfig::reload(), std::nullopt); }
};

} // namespace

TEST_F(ClientConfigTest, bundledFilePointsAtLoopbackWithConstantsOfTheirLengths)
{
    ASSERT_EQ(ClientConfig::reload(), std::nullopt);
    for (const std::string& endpoint : {ClientConfig::webRoot(), ClientConfig::imageHost(), ClientConfig::paymentHost(),
                                        ClientConfig::statisticsHost(), ClientConfig::surveyWebRoot(),
                                        ClientConfig::songSearchHost(), ClientConfig::updateCheckHost()})
        EXPECT_EQ(endpoint.rfind("http://127.0.0.1:", 0), 0u) << endpoint;
    EXPECT_EQ(ClientConfig::webRoot().back(), '/');
    EXPECT_EQ(ClientConfig::platformLoginConstant().size(), 17u);
    EXPECT_EQ(ClientConfig::orderConstant().size(), 13u);
    EXPECT_GT(ClientConfig::orderTimeFactor(), 0);
    EXPECT_EQ(ClientConfig::statisticsAppKey().size(), 32u);
}

TEST_F(ClientConfigTest, codeReplacesValues)
{
    // One text covers the tolerated forms: a "#" line, blanks around key and value, an empty line,
    // and a carriage return before the line feed, which must not end up in 2.5.
    ASSERT_EQ(ClientConfig::apply("# test\n webRoot = http://127.0.0.1:1/  \n\norderTimeFactor=2.5\r\n"), std::nullopt);
    EXPECT_EQ(ClientConfig::webRoot(), "http://127.0.0.1:1/");
    EXPECT_EQ(ClientConfig::orderTimeFactor(), 2.5);
    EXPECT_EQ(ClientConfig::orderConstant().size(), 13u) << "values not named stay";
}

TEST_F(ClientConfigTest, badTextIsRefusedWholeWithTheLineNamed)
{
    const std::string before = ClientConfig::webRoot();
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"webRoot = http://x/\nwebRot = y", "config line 2: unknown key \"webRot\""},
        {"webRoot = http://x/\njust text", "config line 2: no \"=\""},
        {"webRoot = http://x", "config line 1: \"webRoot\" has a value of the wrong form"},
        {"platformLoginConstant = short", "config line 1: \"platformLoginConstant\" has a value of the wrong form"},
        {"statisticsAppKey = 0123456789ABCDEF0123456789ABCDEF", "config line 1: \"statisticsAppKey\" has a value of the wrong form"},
        {"orderTimeFactor = 1.5x", "config line 1: \"orderTimeFactor\" has a value of the wrong form"},
        {"orderTimeFactor = nan", "config line 1: \"orderTimeFactor\" has a value of the wrong form"},
    };
    for (const auto& c : cases) {
        auto error = ClientConfig::apply(c.text);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->description(), c.message);
        EXPECT_EQ(ClientConfig::webRoot(), before) << "nothing of a refused text is applied";
    }
}

TEST_F(ClientConfigTest, loadReadsAFileAndReportsOneThatIsMissing)
{
    auto path = std::filesystem::temp_directory_path() / ("config-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it. The process id in the name keeps test runs side by side apart.
    std::ofstream(path) << "surveyWebRoot = http://127.0.0.1:2/survey/\n";
    EXPECT_EQ(ClientConfig::load(path), std::nullopt);
    EXPECT_EQ(ClientConfig::surveyWebRoot(), "http://127.0.0.1:2/survey/");
    std::filesystem::remove(path);

    auto error = ClientConfig::load(path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "cannot read " + path.string());
}
