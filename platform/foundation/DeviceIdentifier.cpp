/*
 * Hands out an identifier kept in a file, a fixed text or nothing, according to a mode shared by
 * the whole process. In the persisted mode identifier() answers from a cached copy and reads or
 * creates the file only when the library folder has moved or nothing is cached. One mutex guards
 * the mode, the fixed text and the cache, and stays held during file access, so two threads asking
 * first cannot each make an identifier.
 */
#include "platform/foundation/DeviceIdentifier.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>

namespace lumora {
namespace {

enum class Mode { Persisted, None, Fixed };

std::mutex g_identifierMutex;
Mode g_mode = Mode::Persisted;
std::string g_fixed;
std::filesystem::path g_cachedPath;
std::string g_cached;

std::string randomUuid()
{
    // Dashes go in before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits.
    std::random_device random;
    uint8_t bytes[16];
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    // Only the high bits are forced: 0xAB here becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // RFC 4122 variant
    std::string text;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

bool isUuid(const std::string& text)
{
    // 32 hex digits and 4 dashes. Either case passes, but a trailing newline makes 37 characters
    // and the file counts as damaged.
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The stored identifier, or a new one stored now; empty when it cannot be stored.
std::string loadOrCreate(const std::filesystem::path& path)
{
    if (auto bytes = readWholeFile(path)) {
        if (std::string stored(bytes->begin(), bytes->end()); isUuid(stored))
            return std::string(stored.data(), stored.size());
        Log::write("device identifier file " + path.string() + " is damaged; making a new identifier");
    }
    std::string made = randomUuid();
    if (!writeFileAtomically(path, made, 0600)) {
        Log::write("cannot store the device identifier in " + path.string());
        return {};
    }
    return made;
}

} // namespace

std::optional<std::string> DeviceIdentifier::identifier()
{
    std::lock_guard lock(g_identifierMutex);
    if (g_mode == Mode::None)
        return std::nullopt;
    if (g_mode == Mode::Fixed)
        return g_fixed;
    // The home may change (tests); the identifier belongs to the home it is stored in.
    auto path = AppFolders::library() / "device-identifier";
    // A failed store leaves the cache empty, so the next call tries again even though the path is
    // unchanged.
    if (path != g_cachedPath || g_cached.empty()) {
        g_cached = loadOrCreate(path);
        g_cachedPath = path;
        if (g_cached.empty())
            return std::nullopt;
    }
    return g_cached;
}

void DeviceIdentifier::usePersisted()
{
    std::lock_guard lock(g_identifierMutex);
    g_mode = Mode::Persisted;
}

void DeviceIdentifier::useNone()
{
    std::lock_guard lock(g_identifierMutex);
    g_mode = Mode::None;
}

void DeviceIdentifier::useFixed(std::string identifier)
{
    std::lock_guard lock(g_identifierMutex);
    g_mode = Mode::Fixed;
    g_fixed = std::move(identifier);
}

} // namespace lumora
