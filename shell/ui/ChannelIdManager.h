#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The build's distribution channel and addresses, read once from the bundle's
// ChannelIdConfig.ini. A value that the file does not hold (or a file that is missing or
// unreadable) answers nothing.
class ChannelIdManager {
public:
    // The one instance, which loads the bundle's file on first use (thread-safe).
    static ChannelIdManager& shareChannelIdManager();

    // Loads the given file; an absent path or a file that cannot be loaded leaves it empty.
    explicit ChannelIdManager(const std::optional<std::filesystem::path>& file);
    ~ChannelIdManager();
    ChannelIdManager(const ChannelIdManager&) = delete;
    ChannelIdManager& operator=(const ChannelIdManager&) = delete;

    std::optional<std::string> channelString() const; // [Channel] channel
    std::optional<std::string> serverString() const;  // [Address] server
    std::optional<std::string> heartString() const;   // [Address] heart

private:
    std::optional<std::string> value(const char* section, const char* key) const;
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};
