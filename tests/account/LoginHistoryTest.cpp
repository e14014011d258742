#include "account/LoginHistory.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WriteRetry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

TEST(LoginHistory, NamesMoveToTheFrontOnceAndAnEmptyNameIsNeverStored)
{
    std::filesystem::remove(LoginHistory::path());
    EXPECT_TRUE(LoginHistory::names().empty());
    for (const char* name : {"amber", "Bo", "", "amber"})
        LoginHistory::remember(name);
    EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"amber", "Bo"}));

    // A file written by an older client with an empty entry and a number keeps its names.
    lumora::PropertyList::write(LoginHistory::path(), nlohmann::json::array({"", "cy", 7, "Bo"}));
    EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"cy", "Bo"}));
    LoginHistory::remember("Bo");
    EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"Bo", "cy"}));
}

TEST(LoginHistory, ANameTheDiskRefusesIsWrittenOnceThereIsRoom)
{
    using namespace lumora;
    std::filesystem::remove(LoginHistory::path());
    LoginHistory::remember("amber");
    WriteRetry::reset();
    simulateFullDiskUnder(AppFolders::documents());
    LoginHistory::remember("Bo");
    EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"amber"})) << "the old file is whole";
    EXPECT_EQ(WriteRetry::waiting(), 1u);

    simulateFullDiskUnder({});
    RunLoop::main().advance(WriteRetry::kInterval);
    EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"Bo", "amber"}));
    EXPECT_EQ(WriteRetry::waiting(), 0u);
    WriteRetry::reset();
}
