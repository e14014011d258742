/*
 * Checks MD5 of texts and of files against known digests: texts give upper-case hex, files
 * lower-case. File tests share one temporary path, rewritten by each write and removed afterwards.
 */
#include "service/MD5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class MD5File : public testing::Test {
protected:
    std::filesystem::path write(const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the digest reads them.
        std::ofstream(m_path, std::ios::binary) << bytes;
        return m_path;
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    // The process id keeps test processes running side by side off each other's file.
    std::filesystem::path m_path = std::filesystem::temp_directory_path() /
                                   ("md5-" + std::to_string(::getpid()) + ".bin");
};

} // namespace

TEST(MD5, hashIsUpperCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(MD5::MD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5::MD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(MD5::MD5Hash("中"), "AED1DFBC31703955E64806B799B67645");
}

TEST_F(MD5File, fileDigestIsLowerCaseHex)
{
    EXPECT_EQ(MD5::fileMD5(write("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5::fileMD5(write("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(MD5File, fileLongerThanOneChunkIsReadWhole)
{
    // The three bytes past 1048576 must count too.
    std::string bytes(1024 * 1024 + 3, 'a');
    EXPECT_EQ(MD5::fileMD5(write(bytes)), "ff2c8815ad9e7686a3ae921be4fafaa9");
}

TEST(MD5, fileThatCannotBeReadGivesNothing)
{
    EXPECT_EQ(MD5::fileMD5("/nonexistent/file"), std::nullopt);
    // A folder exists but has no bytes to read.
    EXPECT_EQ(MD5::fileMD5(std::filesystem::temp_directory_path().string()), std::nullopt) << "a folder";
}
