/*
 * Checks ZipWriter by writing an archive into a scratch folder, closing it, and comparing what
 * minizip finds there with what was added. The entries are compared by position, so the order of
 * adding must survive as well. A second case gives the writer a path it cannot create and expects
 * ok, addFile and close each to return false.
 */
#include "platform/archive/ZipWriter.h"
#include "tests/platform/archive/ScratchDir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unzip.h>
#include <vector>

using namespace lumora;

namespace {

struct Entry {
    std::string name;
    std::string content;
    unsigned long madeBy;
    unsigned long unixMode;
};

// Reads every entry back with minizip's reader, independently of our own unpacking.
std::vector<Entry> readEntries(const std::filesystem::path& path)
{
    std::vector<Entry> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) {
        return entries;
    }
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512];
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string content(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
        unzCloseCurrentFile(zip);
        // The high byte of the made-by version names the system, 3 for Unix, and the high 16 bits
        // of the external attributes then hold the Unix mode, file type included.
        entries.push_back({name, content, info.version >> 8, info.external_fa >> 16});
    }
    unzClose(zip);
    return entries;
}

} // namespace

TEST(ZipWriter, WritesNamesAsGivenWithUnixModesAndLinks)
{
    ScratchDir dir;
    const auto path = dir.path() / "names.zip";
    const std::string big(100000, 'x');
    {
        ZipWriter writer(path);
        ASSERT_TRUE(writer.ok());
        EXPECT_TRUE(writer.addFile("frames/1.png", big));
        EXPECT_TRUE(writer.addFile("../x", "up", ZipWriter::Method::Stored));
        EXPECT_TRUE(writer.addFile("/abs", ""));
        // A link's target is kept as the entry's content, so "/etc" is expected back as content
        // below.
        EXPECT_TRUE(writer.addSymlink("link", "/etc"));
        EXPECT_TRUE(writer.close());
    }
    const auto entries = readEntries(path);

    // Stops the test on a different count, because the loop below indexes expected with the same
    // i.
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"frames/1.png", big}, {"../x", "up"}, {"/abs", ""}, {"link", "/etc"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].content, expected[i].second) << entries[i].name;
        EXPECT_EQ(entries[i].madeBy, 3u) << entries[i].name;
    }
    EXPECT_TRUE(S_ISREG(entries[0].unixMode));
    EXPECT_TRUE(S_ISLNK(entries[3].unixMode));
}

TEST(ZipWriter, ReportsAnArchiveItCannotCreate)
{
    ZipWriter writer("/nonexistent-folder/lumora.zip");
    EXPECT_FALSE(writer.ok());
    EXPECT_FALSE(writer.addFile("a", "b"));
    EXPECT_FALSE(writer.close());
}
