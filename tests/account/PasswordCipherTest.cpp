/*
 * Checks password enciphering in both directions against fixed stored texts, then checks what
 * deciphering gives for texts that are malformed or broken up by whitespace. Each test reloads the
 * client configuration first and stops at once if that returns something true.
 */
#include "account/PasswordCipher.h"

#include "service/ClientConfig.h"

#include <gtest/gtest.h>

// Stored texts made with the openssl command under the bundle's key (first 8 bytes "standin-").
TEST(PasswordCipher, StoredTextsMatchDesEcbInBase64)
{
    ASSERT_FALSE(ClientConfig::reload());
    struct Case {
        std::string password;
        std::string stored;
    };
    const Case cases[] = {
        {"demo1234", "4GMWVsw9QXVRUr0SSfqohw=="},
        // Past 60 characters the text carries a blank.
        {"0123456789012345678901234567890123456789ab",
         "IgLU57FMXWQATONFkcveRqaGKktU0fciet6OKywu6jtANM+71d4Y3DUX8Bbz 0YWm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordCipher::encipher(c.password), c.stored);
        EXPECT_EQ(PasswordCipher::decipher(c.stored), c.password);
    }
    EXPECT_EQ(PasswordCipher::decipher(PasswordCipher::encipher("晚风 听歌")), "晚风 听歌");
}

TEST(PasswordCipher, UnreadableTextsGiveAnEmptyPassword)
{
    ASSERT_FALSE(ClientConfig::reload());
    for (const std::string stored : {"not*base64", "4GMWVsw9QXVRUr0S", "4GMWVsw9QXVRUr0SSfqohw==AB", "A"})
        EXPECT_EQ(PasswordCipher::decipher(stored), "") << stored;
    // The tab and the newline are skipped: without them this is the first stored text of the test
    // above.
    EXPECT_EQ(PasswordCipher::decipher("4GMWVsw9\tQXVRUr0S\nSfqohw=="), "demo1234");
}
