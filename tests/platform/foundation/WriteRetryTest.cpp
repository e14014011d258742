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

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace lumora;
using namespace std::chrono_literals;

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
     []() -> std::optional<std::string> {
         auto items = PropertyList::read(AppFolders::home() / "Library/Keychains/keychain.plist");
         if (!items || !items->contains("lumora"))
             return std::nullopt;
         return (*items)["lumora"].value("anchor", "");
     }},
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

// The notice says what is wrong: a disk without room, or a data folder that cannot be written at
// all (here a file where the folder should be, which no user, not even root, can write into).
TEST(WriteRetry, TheNoticeTellsAFullDiskFromAFolderThatCannotBeWritten)
{
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path& home)> spoil;
        WriteFailure told;
    } cases[] = {
        {"a full disk", [](const auto& home) { simulateFullDiskUnder(home); }, WriteFailure::OutOfSpace},
        {"a file in the place of the folder",
         [](const auto& home) {
             std::filesystem::remove_all(home / "Library");
             ASSERT_TRUE(writeFileAtomically(home / "Library", std::string("not a folder")));
         },
         WriteFailure::NotWritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        WriteRetry::reset();
        std::optional<WriteFailure> told;
        NotificationCenter::defaultCenter().addObserver(
            &told, [&](const Notification& note) { told = *note.info<WriteFailure>(WriteRetry::kWriteFailureKey); },
            WriteRetry::kStoredDataNotWrittenNotification);
        c.spoil(home.path());
        EXPECT_FALSE(Keychain::setPassword("secret", "lumora", "anchor"));
        RunLoop::main().runPending();
        EXPECT_EQ(told, c.told);
        NotificationCenter::defaultCenter().removeObserver(&told);
        simulateFullDiskUnder({});
        WriteRetry::reset();
    }
}

// A failure noted from another thread while the main loop writes the same file again is newer
// than the write tried: it stays waiting, to be written at the next try.
TEST(WriteRetry, AFailureNotedFromAnotherThreadDuringARetryStaysWaiting)
{
    TempHome home;
    WriteRetry::reset();
    const auto file = home.path() / "stored.plist";
    std::mutex mutex;
    std::condition_variable changed;
    bool noted = false;
    std::thread other;
    int newerWrites = 0;
    WriteRetry::note(file, false, [&] {
        other = std::thread([&] {
            WriteRetry::note(file, false, [&] { return ++newerWrites > 0; });
            std::lock_guard lock(mutex);
            noted = true;
            changed.notify_all();
        });
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return noted; }));
        return true;
    });
    RunLoop::main().runPending();
    RunLoop::main().advance(WriteRetry::kInterval);
    other.join();
    EXPECT_TRUE(WriteRetry::waitingFor(file));

    RunLoop::main().runPending();
    RunLoop::main().advance(WriteRetry::kInterval);
    EXPECT_EQ(newerWrites, 1);
    EXPECT_EQ(WriteRetry::waiting(), 0u);
    WriteRetry::reset();
}
