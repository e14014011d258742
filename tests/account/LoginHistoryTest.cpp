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

// A name the disk refuses is offered already while the old file stays whole, and is written once
// there is room: by the retry, or by a later name that takes and starts from it. None is lost.
TEST(LoginHistory, ANameTheDiskRefusesIsWrittenOnceThereIsRoom)
{
    using namespace lumora;
    const struct {
        const char* what;
        const char* later; // a name remembered once there is room, before the retry
        nlohmann::json stored;
    } cases[] = {
        {"the retry writes it", nullptr, nlohmann::json::array({"Bo", "amber"})},
        {"a later name takes first", "cy", nlohmann::json::array({"cy", "Bo", "amber"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(LoginHistory::path());
        LoginHistory::remember("amber");
        WriteRetry::reset();
        simulateFullDiskUnder(AppFolders::documents());
        LoginHistory::remember("Bo");
        EXPECT_EQ(PropertyList::read(LoginHistory::path()), nlohmann::json::array({"amber"})) << "the old file is whole";
        EXPECT_EQ(LoginHistory::names(), (std::vector<std::string>{"Bo", "amber"})) << "offered already";
        EXPECT_EQ(WriteRetry::waiting(), 1u);

        simulateFullDiskUnder({});
        if (c.later)
            LoginHistory::remember(c.later);
        RunLoop::main().runPending();
        RunLoop::main().advance(WriteRetry::kInterval);
        EXPECT_EQ(PropertyList::read(LoginHistory::path()), c.stored);
        EXPECT_EQ(WriteRetry::waiting(), 0u);
    }
    WriteRetry::reset();
}
