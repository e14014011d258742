/*
 * Checks unpacking a zip into a folder: what a good archive leaves on disk, and that a bad one
 * leaves nothing. Each test writes gift.zip into its own scratch folder, some then change its
 * bytes, and the unpack targets the folder gift beside it. Failures go mostly through one helper
 * that compares the whole scratch folder, so a partly filled target or a forgotten temporary would
 * show as an extra path. That helper needs gift to be absent beforehand.
 */
#include "platform/archive/ZipUnpack.h"
#include "platform/archive/ZipWriter.h"
#include "platform/foundation/Files.h"
#include "tests/platform/archive/ScratchDir.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// An unreadable file gives a marker text, so the comparison fails showing it instead of throwing.
std::string fileText(const fs::path& path)
{
    auto bytes = readWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

std::string bytesText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Overwrites the 4-byte little-endian field at `offset` after every `signature` in `bytes`.
void patchField(std::vector<uint8_t>& bytes, uint32_t signature, size_t offset, uint32_t value)
{
    // The bound covers the field as well as the signature, so neither the read nor the write
    // passes the end. Values go in lowest byte first: 2000, which is 0x7D0, becomes D0 07 00 00.
    for (size_t at = 0; at + offset + 4 <= bytes.size(); ++at) {
        uint32_t word = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
        if (word == signature)
            for (int i = 0; i < 4; ++i)
                bytes[at + offset + i] = uint8_t(value >> (8 * i));
    }
}

// A zip's signatures, the letters PK and two more bytes, read as little-endian numbers. The
// uncompressed size lies 22 bytes after the start of a local header and 24 after that of a central
// one.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;

class ZipUnpackTest : public testing::Test {
protected:
    fs::path archive() const { return dir.path() / "gift.zip"; }
    fs::path folder() const { return dir.path() / "gift"; }

    // Replaces any archive an earlier step wrote, so one test can try several in turn.
    void write(const std::function<void(ZipWriter&)>& entries)
    {
        ZipWriter writer(archive());
        entries(writer);
        ASSERT_TRUE(writer.close());
    }

    // The archive's bytes, changed by `edit`, written back.
    void edit(const std::function<void(std::vector<uint8_t>&)>& change)
    {
        auto bytes = readWholeFile(archive()).value();
        change(bytes);
        ASSERT_TRUE(writeFileAtomically(archive(), bytes));
    }

    // A failed unpack leaves the folder as it was: here, only the archive.
    void expectFailure(const UnpackResult& result, UnpackFailure failure)
    {
        // Stops here on success, since the next line reads a failure that would not be there.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(*result.failure, failure) << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(dir.contents(), Strings{"gift.zip"});
    }

    ScratchDir dir;
};

TEST_F(ZipUnpackTest, UnpacksFilesAndFoldersAndLeavesNoScratch)
{
    write([](ZipWriter& zip) {
        zip.addFile("1.png", "one");
        zip.addFile("./frames/deep/2.png", "two", ZipWriter::Method::Stored);
        zip.addFile("empty/", "");
        zip.addFile("big.bin", std::string(200000, 'b'));
    });
    // The trailing slash must not change which folder is filled.
    ASSERT_TRUE(unpackZip(archive(), folder().string() + "/").ok());

    // The leading "./" is dropped, and frames and frames/deep appear though no entry names them.
    // gift.zip sorts before gift/1.png because '.' is the byte before '/'.
    EXPECT_EQ(dir.contents(), (Strings{"gift", "gift.zip", "gift/1.png", "gift/big.bin", "gift/empty", "gift/frames",
                                       "gift/frames/deep", "gift/frames/deep/2.png"}));
    EXPECT_EQ(fileText(folder() / "1.png"), "one");
    EXPECT_EQ(fileText(folder() / "frames/deep/2.png"), "two");
    EXPECT_EQ(fileText(folder() / "big.bin"), std::string(200000, 'b'));
}

TEST_F(ZipUnpackTest, ReplacesAnExistingFolderOnlyOnSuccess)
{
    fs::create_directories(folder() / "old");
    ASSERT_TRUE(writeFileAtomically(folder() / "old/1.png", std::string("old")));

    write([](ZipWriter& zip) { zip.addFile("../escape", "x"); });
    EXPECT_EQ(*unpackZip(archive(), folder()).failure, UnpackFailure::UnsafeEntry);
    // The refused archive must not have cost the user's earlier folder its content.
    EXPECT_EQ(fileText(folder() / "old/1.png"), "old");

    write([](ZipWriter& zip) { zip.addFile("1.png", "new"); });
    ASSERT_TRUE(unpackZip(archive(), folder()).ok());
    // The old subfolder is gone: success replaces the folder and doesn't merge into it.
    EXPECT_EQ(dir.contents(), (Strings{"gift", "gift.zip", "gift/1.png"}));
    EXPECT_EQ(fileText(folder() / "1.png"), "new");
}

// Each archive starts with a good entry, so a partial unpack would show.
TEST_F(ZipUnpackTest, AnEntryLeadingOutsideFailsTheWholeUnpack)
{
    // "frames/../../x" goes one level down and two up, so it ends beside the target. The link
    // named inner points at a file within the folder and is refused all the same: links fail
    // whatever they point at.
    const std::vector<std::function<void(ZipWriter&)>> hostile = {
        [](ZipWriter& zip) { zip.addFile("../x", "x"); },
        [](ZipWriter& zip) { zip.addFile("frames/../../x", "x"); },
        [](ZipWriter& zip) { zip.addFile("/tmp/lumora-absolute-entry", "x"); },
        [](ZipWriter& zip) { zip.addFile("..", "x"); },
        [](ZipWriter& zip) { zip.addFile("../", ""); },
        [](ZipWriter& zip) { zip.addSymlink("link", "/etc"); },
        [](ZipWriter& zip) { zip.addSymlink("inner", "1.png"); },
    };
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        write([&](ZipWriter& zip) {
            zip.addFile("1.png", "one");
            hostile[i](zip);
        });
        expectFailure(unpackZip(archive(), folder()), UnpackFailure::UnsafeEntry);
    }
    // This entry would land outside the scratch folder, where the listing in expectFailure can't
    // see it.
    EXPECT_FALSE(fs::exists("/tmp/lumora-absolute-entry"));
}

TEST_F(ZipUnpackTest, InputThatIsNoArchiveFailsCleanly)
{
    write([](ZipWriter& zip) { zip.addFile("1.png", std::string(5000, 'p')); });
    const auto whole = readWholeFile(archive()).value();
    // The record that ends a zip is 22 bytes when it has no comment, so cutting 30 bytes removes
    // it whole and the start of the file still looks like a zip.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"first half", {whole.begin(), whole.begin() + whole.size() / 2}},
        {"without its last 30 bytes", {whole.begin(), whole.end() - 30}},
    };
    for (const auto& [what, bytes] : inputs) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(writeFileAtomically(archive(), bytes));
        expectFailure(unpackZip(archive(), folder()), UnpackFailure::NotAnArchive);
    }
    // A missing archive gives the same failure as an unreadable one, and no target folder is made.
    fs::remove(archive());
    EXPECT_EQ(*unpackZip(archive(), folder()).failure, UnpackFailure::NotAnArchive);
    EXPECT_TRUE(dir.contents().empty());
}

TEST_F(ZipUnpackTest, DamagedEntriesFail)
{
    // Stored uncompressed below, so that this text stands in the archive as it is and can be
    // searched for.
    const std::string content(1000, 'c');
    // The flipped byte breaks the second entry's checksum after a good first one. The false sizes
    // 100 and 2000 are written into both kinds of header, so the headers agree with each other and
    // only the 1000 bytes of data contradict them; 999 goes into the local headers alone.
    // patchField changes the headers of both entries, 1.png included.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> damage = {
        {"a flipped data byte", [&](auto& bytes) { bytes[bytesText(bytes).find(content) + 10] ^= 1; }},
        {"a size claimed too small",
         [](auto& bytes) {
             patchField(bytes, kLocalHeader, 22, 100);
             patchField(bytes, kCentralHeader, 24, 100);
         }},
        {"a size claimed too large",
         [](auto& bytes) {
             patchField(bytes, kLocalHeader, 22, 2000);
             patchField(bytes, kCentralHeader, 24, 2000);
         }},
        {"a local header that disagrees", [](auto& bytes) { patchField(bytes, kLocalHeader, 22, 999); }},
    };
    for (const auto& [what, change] : damage) {
        SCOPED_TRACE(what);
        write([&](ZipWriter& zip) {
            zip.addFile("1.png", "one");
            zip.addFile("2.png", content, ZipWriter::Method::Stored);
        });
        // The archive is written anew for each case, so the damage doesn't add up.
        edit(change);
        expectFailure(unpackZip(archive(), folder()), UnpackFailure::CorruptEntry);
    }
}

TEST_F(ZipUnpackTest, CapsOnEntriesAndUnpackedSize)
{
    write([](ZipWriter& zip) {
        zip.addFile("1.png", std::string(400, 'a'));
        zip.addFile("2.png", std::string(400, 'b'));
        zip.addFile("3.png", "");
    });
    // Three entries exceed a cap of 2; the empty one counts too.
    expectFailure(unpackZip(archive(), folder(), {.maxEntries = 2}), UnpackFailure::TooManyEntries);
    // The sizes add up over the archive: 400 + 400 + 0 = 800, one more than allowed, though no
    // single entry is too large.
    expectFailure(unpackZip(archive(), folder(), {.maxBytes = 799}), UnpackFailure::TooLarge);
    // Both caps are inclusive: exactly 3 entries and 800 bytes pass.
    EXPECT_TRUE(unpackZip(archive(), folder(), {.maxEntries = 3, .maxBytes = 800}).ok());
}

} // namespace
