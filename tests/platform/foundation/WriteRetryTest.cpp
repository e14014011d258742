// Stored data the disk refuses: the user is told once, the old file stays whole and readable,
// and the write is made again until it takes.
#include "TempHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace lumora;

namespace {

// A store of something the user would lose, and what its file holds now (read from the disk).
struct Store {
    const char* name;
    std::function<void(const std::string&)> write;
    std::function<std::optional<std::string>()> stored;
};

const Store kStores[] = {
    {"the login in the user defaults",
     [](const std::string& name) {
         UserDefaults::standardUserDefaults().setObject(name, "lumora_loginName");
         UserDefaults::standardUserDefaults().synchronize();
     },
     []() -> std::optional<std::string> {
         auto values = PropertyList::read(UserDefaults::standardUserDefaults().path());
         if (!values || !values->contains("lumora_loginName"))
             return std::nullopt;
         return (*values)["lumora_loginName"].get<std::string>();
     }},
    {"the password in the keychain",
     [](const std::string& password) { Keychain::setPassword(password, "lumora", "anchor"); },
     [] { return Keychain::password("lumora", "anchor"); }},
};

} // namespace

TEST(WriteRetry, ARefusedWriteIsToldOnceKeepsTheOldFileAndTakesOnceThereIsRoom)
{
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.name);
        TempHome home;
        WriteRetry::reset();
        int told = 0;
        NotificationCenter::defaultCenter().addObserver(&told, [&](const Notification&) { ++told; },
                                                        WriteRetry::kStoredDataNotWrittenNotification);
        store.write("first");
        ASSERT_EQ(store.stored(), "first");

        simulateFullDiskUnder(home.path());
        store.write("second");
        store.write("third");
        RunLoop::main().runPending();
        RunLoop::main().advance(WriteRetry::kInterval);
        RunLoop::main().runPending();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(store.stored(), "first") << "the old file is whole";
        EXPECT_EQ(WriteRetry::waiting(), 1u);

        simulateFullDiskUnder({});
        RunLoop::main().advance(WriteRetry::kInterval);
        EXPECT_EQ(store.stored(), "third");
        EXPECT_EQ(WriteRetry::waiting(), 0u);

        // Once all was written, a new refusal is told again.
        simulateFullDiskUnder(home.path());
        store.write("fourth");
        RunLoop::main().runPending();
        EXPECT_EQ(told, 2);
        simulateFullDiskUnder({});
        NotificationCenter::defaultCenter().removeObserver(&told);
        WriteRetry::reset();
    }
}
