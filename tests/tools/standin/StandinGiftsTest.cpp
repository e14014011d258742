// The gifts' animation archives: frames for a gift id, and the hostile archives for the
// client's unpacking tests.
#include "tests/tools/standin/StandinTestClient.h"

#include <unzip.h>

namespace lumora::standin_test {
namespace {

struct Entry {
    std::string name;
    std::string bytes;
};

// The entries of an archive, or nothing when minizip cannot open it.
std::optional<std::vector<Entry>> unpack(const std::string& archive)
{
    // The process id keeps test processes that run side by side from overwriting each other's
    // archive; calls within one process reuse the name in turn.
    auto path = std::filesystem::path(testing::TempDir()) / ("standin-gift-" + std::to_string(getpid()) + ".zip");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // minizip opens the path.
    std::ofstream(path, std::ios::binary) << archive;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return std::nullopt;
    std::vector<Entry> entries;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string bytes(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        // unzReadCurrentFile returns a byte count, or a negative code on failure. A failed read
        // therefore leaves the entry listed by name with empty bytes.
        bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
        entries.push_back({name, bytes});
    }
    unzClose(zip);
    std::filesystem::remove(path);
    return entries;
}

TEST_F(StandinTest, AGiftsArchiveHoldsItsNumberedPngFrames)
{
    auto res = client().Get("/gifts/101.zip");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto entries = unpack(res->body);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 12u);
    for (size_t i = 0; i < entries->size(); ++i) {
        // Frames count from 1 in archive order: entry 0 is "1.png" and entry 11 is "12.png".
        EXPECT_EQ((*entries)[i].name, std::to_string(i + 1) + ".png");
        EXPECT_EQ((*entries)[i].bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    EXPECT_NE((*entries)[0].bytes, (*entries)[11].bytes) << "the frames differ";
    // The whole archive is compared, not just the frames, so the same id must also give the same
    // zip headers each time.
    auto again = client().Get("/gifts/101.zip");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, res->body);
}

TEST_F(StandinTest, HostileArchivesAreHostile)
{
    auto get = [&](const char* path) {
        auto res = client().Get(path);
        // A missing reply or another status becomes an empty string, so a null result is never
        // dereferenced.
        return res && res->status == 200 ? res->body : std::string();
    };
    auto escape = unpack(get("/gifts/escape.zip"));
    ASSERT_TRUE(escape);
    std::vector<std::string> names;
    for (const auto& entry : *escape)
        names.push_back(entry.name);
    // unpack keeps entries in memory and never uses their names as paths, so reading this archive
    // writes nothing to the places it names.
    EXPECT_EQ(names, (std::vector<std::string>{"1.png", "../escaped.png", "/tmp/lumora-escaped.png", "4.png"}));

    // Only the end of a central directory that lists nothing.
    std::string empty = get("/gifts/empty.zip");
    // 22 bytes is the fixed size of the end of central directory record when no archive comment
    // follows it.
    EXPECT_EQ(empty.size(), 22u);
    EXPECT_EQ(empty.substr(0, 4), "PK\x05\x06");
    EXPECT_FALSE(unpack(get("/gifts/truncated.zip")));
    EXPECT_FALSE(unpack(get("/gifts/notzip.zip")));

    // In turn: a name without an archive, an id without its extension, and an extension without an
    // id.
    for (const char* unknown : {"/gifts/nothing.zip", "/gifts/101", "/gifts/.zip"}) {
        auto res = client().Get(unknown);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << unknown;
    }
}

} // namespace
} // namespace lumora::standin_test
