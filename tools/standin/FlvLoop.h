#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// A short FLV clip taken apart so that it can be played again and again as one endless live
// stream: the file header and the codecs' set-up tags go out once, then the media tags loop
// with their timestamps moved on by the clip's length each time, so that they keep rising.
class FlvLoop {
public:
    // Nothing when the bytes are not an FLV file with at least one media tag.
    static std::optional<FlvLoop> parse(const std::string& bytes);
    static std::optional<FlvLoop> load(const std::filesystem::path& file);

    // The header and set-up tags, sent first.
    const std::string& opening() const { return m_opening; }
    // The media tag at `index` of the endless sequence (any index), with its timestamp.
    std::string tag(uint64_t index) const;
    // The timestamp of that tag, in milliseconds from the start of the stream.
    uint64_t timestamp(uint64_t index) const;
    uint32_t loopLength() const { return m_loopLength; }

private:
    struct Tag {
        std::string bytes; // the whole tag with its trailing previous-tag-size
        uint32_t timestamp;
    };
    std::string m_opening;
    std::vector<Tag> m_tags;
    uint32_t m_loopLength = 0;
};

} // namespace lumora
