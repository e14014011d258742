/*
 * Stores made-up answers in a cache with separate memory and disk capacities and checks what can
 * be read back. A capacity of 0 switches one place off, so the other can be tested alone. Tests of
 * persistence destroy one cache object and open a second on the same folder, which has to rebuild
 * its index from the files. Folders are named after the running test, below the caches folder.
 */
#include "platform/net/URLCache.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

HttpRequest get(int page)
{
    HttpRequest request;
    request.url = "http://127.0.0.1/list.php?page=" + std::to_string(page);
    return request;
}

// The time is fixed and includes milliseconds, so an entry read from disk can be compared exactly
// with a newly built answer.
CachedURLResponse answer(std::string body)
{
    HttpResponse response{200, {{"Cache-Control", "max-age=60"}, {"Content-Type", "text/plain"}}, {body.begin(), body.end()}};
    return {std::move(response), std::chrono::system_clock::time_point(std::chrono::milliseconds(1'780'000'123'456))};
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ignored;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& file : fs::directory_iterator(folder, ignored))
        out.push_back(file.path());
    return out;
}

struct URLCacheTest : testing::Test {
    const std::string path = testing::UnitTest::GetInstance()->current_test_info()->name();
    void TearDown() override { fs::remove_all(AppFolders::caches() / path); }
};

TEST_F(URLCacheTest, EachPlaceKeepsTheMostRecentlyUsedWithinItsCapacity)
{
    struct Case {
        const char* name;
        uint64_t memory, disk;
    };
    // 20 kB holds about twenty of the 700-byte entries; more than a kilobyte is too large.
    for (const Case& c : {Case{"memory", 20'000, 0}, Case{"disk", 0, 20'000}}) {
        URLCache cache(c.memory, c.disk, path + "-" + c.name);
        auto usage = [&] { return c.memory ? cache.currentMemoryUsage() : cache.currentDiskUsage(); };
        for (int page = 0; page < 40; ++page) {
            // Forty bodies of 700 bytes make 28,000, more than the capacity, so entries have to be
            // evicted on the way.
            cache.storeCachedResponse(answer(std::string(700, 'a' + page % 26)), get(page));
            // This lookup is itself the use that keeps page 0 recent. Page 1 is never read in the
            // loop, so it goes early.
            EXPECT_TRUE(cache.cachedResponse(get(0))) << c.name << ": the first page, used all along, stays";
        }
        EXPECT_LE(usage(), 20'000u) << c.name;
        // The lower bound catches a cache that throws out far more than it needs to make room.
        EXPECT_GT(usage(), 15'000u) << c.name;
        EXPECT_FALSE(cache.cachedResponse(get(1))) << c.name;
        EXPECT_TRUE(cache.cachedResponse(get(39))) << c.name;

        const uint64_t before = usage();
        // The limit for one entry is 20,000 / 20 = 1,000 bytes. Page 1 was evicted before, so
        // refusing it must leave the usage as it was.
        cache.storeCachedResponse(answer(std::string(1'100, 'x')), get(1));
        EXPECT_FALSE(cache.cachedResponse(get(1))) << c.name << ": larger than a twentieth";
        EXPECT_EQ(usage(), before) << c.name;

        cache.removeAllCachedResponses();
        EXPECT_EQ(usage(), 0u) << c.name;
        EXPECT_FALSE(cache.cachedResponse(get(39))) << c.name;
    }
}

TEST_F(URLCacheTest, ANewerAnswerReplacesTheKeptOneEvenWhenItIsNotKept)
{
    URLCache cache(20'000, 20'000, path);
    cache.storeCachedResponse(answer("old"), get(1));
    // 5,000 bytes is over the limit of 1,000, so the new answer is not kept. The old one must go
    // all the same, from memory and disk, or the cache would serve outdated content.
    cache.storeCachedResponse(answer(std::string(5'000, 'n')), get(1));
    EXPECT_FALSE(cache.cachedResponse(get(1)));
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
    EXPECT_EQ(cache.currentDiskUsage(), 0u);
}

TEST_F(URLCacheTest, DiskEntriesOutliveTheCacheObjectUnderTheCachesFolder)
{
    {
        // No memory capacity, so the entry can survive this block just through its file.
        URLCache first(0, 1 << 20, path);
        first.storeCachedResponse(answer("page one"), get(1));
        EXPECT_EQ(first.diskPath(), AppFolders::caches() / path);
    }
    URLCache second(1 << 20, 1 << 20, path);
    EXPECT_GT(second.currentDiskUsage(), 0u);
    auto kept = second.cachedResponse(get(1));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->response.text(), "page one");
    EXPECT_EQ(kept->response.headers, answer("").response.headers);
    EXPECT_EQ(kept->receivedAt, answer("").receivedAt);
    EXPECT_GT(second.currentMemoryUsage(), 0u) << "read from disk, kept in memory";
}

TEST_F(URLCacheTest, DamagedAndForeignFilesAreIgnoredAndRemoved)
{
    const fs::path folder = AppFolders::caches() / path;
    {
        URLCache first(0, 1 << 20, path);
        for (int page = 1; page <= 3; ++page)
            first.storeCachedResponse(answer("page " + std::to_string(page)), get(page));
    }
    auto entries = filesIn(folder);
    ASSERT_EQ(entries.size(), 3u);
    // Directory order is unspecified; sorting fixes which file stays whole. Which page that file
    // holds is not known here, so the loop below accepts any one of the three.
    std::sort(entries.begin(), entries.end());
    std::vector<uint8_t> cutShort = *readWholeFile(entries[1]);
    // Losing a single byte must be enough for the entry to be rejected.
    cutShort.pop_back();
    ASSERT_TRUE(writeFileAtomically(entries[0], std::string("garbage")));
    ASSERT_TRUE(writeFileAtomically(entries[1], cutShort));
    ASSERT_TRUE(writeFileAtomically(folder / "notes.txt", std::string("not ours")));
    const uint64_t whole = fs::file_size(entries[2]);

    URLCache second(0, 1 << 20, path);
    int answered = 0;
    for (int page = 1; page <= 3; ++page)
        if (auto kept = second.cachedResponse(get(page))) {
            EXPECT_EQ(kept->response.text(), "page " + std::to_string(page));
            ++answered;
        }

    EXPECT_EQ(answered, 1);
    // The garbage, the shortened entry and the foreign text file are gone from the folder, not
    // merely skipped.
    EXPECT_EQ(filesIn(folder), std::vector<fs::path>{entries[2]});
    EXPECT_EQ(second.currentDiskUsage(), whole);
}

TEST_F(URLCacheTest, ThreadsStoringReadingAndEmptyingAtOnceKeepEveryEntryWhole)
{
    URLCache cache(20'000, 20'000, path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 120; ++i) {
                // The threads start at pages 0, 7, 14 and 21 and wrap at 30, so they keep meeting
                // on the same entries.
                const int page = (t * 7 + i) % 30;
                cache.storeCachedResponse(answer(std::string(500, 'a' + page % 26)), get(page));
                if (auto kept = cache.cachedResponse(get((page + 3) % 30))) {
                    // Another thread may have emptied the cache, so a miss is fine, but a hit must
                    // carry its own page's letter: from page 28 the lookup is for page 1, which is
                    // 'b'.
                    EXPECT_EQ(kept->response.body.front(), 'a' + (page + 3) % 30 % 26);
                }
                if (i % 40 == 39)
                    cache.removeAllCachedResponses();
            }
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_LE(cache.currentMemoryUsage(), 20'000u);
    EXPECT_LE(cache.currentDiskUsage(), 20'000u);
    // A new cache counts what is really on disk, so a difference would mean the running index lost
    // track of a file.
    EXPECT_EQ(URLCache(0, 20'000, path).currentDiskUsage(), cache.currentDiskUsage()) << "the index matches the files";
}

} // namespace
