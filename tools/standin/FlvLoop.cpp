#include "tools/standin/FlvLoop.h"

#include "platform/foundation/Files.h"

namespace lumora {
namespace {

constexpr size_t kFileHeaderSize = 9 + 4; // the header and the first previous-tag-size
constexpr size_t kTagHeaderSize = 11;
constexpr uint8_t kAudio = 8, kVideo = 9;
// After the last tag, the clip starts again one video frame (at 25 frames a second) later.
constexpr uint32_t kFrameLength = 40;

uint32_t read24(const std::string& bytes, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
    return byte(0) << 16 | byte(1) << 8 | byte(2);
}

enum class TagRole { SetUp, Media, EndOfSequence };

// The codecs' set-up (the AVC decoder configuration, the AAC audio specific config) goes out
// once; the AVC end of sequence would end the stream in the middle of the loop.
TagRole roleOf(uint8_t type, const std::string& bytes, size_t body, uint32_t size)
{
    if (size < 2)
        return TagRole::Media;
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[body + i]); };
    bool isAvc = type == kVideo && (at(0) & 0x0f) == 7;
    bool isAac = type == kAudio && (at(0) >> 4) == 10;
    if ((isAvc || isAac) && at(1) == 0)
        return TagRole::SetUp;
    return isAvc && at(1) == 2 ? TagRole::EndOfSequence : TagRole::Media;
}

void writeTimestamp(std::string& tag, uint64_t timestamp)
{
    tag[4] = static_cast<char>(timestamp >> 16 & 0xff);
    tag[5] = static_cast<char>(timestamp >> 8 & 0xff);
    tag[6] = static_cast<char>(timestamp & 0xff);
    tag[7] = static_cast<char>(timestamp >> 24 & 0xff);
}

} // namespace

std::optional<FlvLoop> FlvLoop::parse(const std::string& bytes)
{
    if (bytes.size() < kFileHeaderSize || bytes.compare(0, 3, "FLV") != 0)
        return std::nullopt;
    FlvLoop loop;
    loop.m_opening = bytes.substr(0, kFileHeaderSize);
    size_t at = kFileHeaderSize;
    while (at + kTagHeaderSize <= bytes.size()) {
        auto type = static_cast<uint8_t>(bytes[at] & 0x1f);
        uint32_t size = read24(bytes, at + 1);
        size_t whole = kTagHeaderSize + size + 4;
        if (at + whole > bytes.size())
            break;
        uint32_t timestamp = read24(bytes, at + 4) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
        std::string tag = bytes.substr(at, whole);
        // Script data (the clip's metadata, with its short duration) is left out of a live stream.
        if (type == kAudio || type == kVideo) {
            switch (roleOf(type, bytes, at + kTagHeaderSize, size)) {
            case TagRole::SetUp:
                loop.m_opening += tag;
                break;
            case TagRole::Media:
                loop.m_tags.push_back({std::move(tag), timestamp});
                break;
            case TagRole::EndOfSequence:
                break;
            }
        }
        at += whole;
    }
    if (loop.m_tags.empty())
        return std::nullopt;
    for (const auto& tag : loop.m_tags)
        loop.m_loopLength = std::max(loop.m_loopLength, tag.timestamp + kFrameLength);
    return loop;
}

std::optional<FlvLoop> FlvLoop::load(const std::filesystem::path& file)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    return parse(std::string(bytes->begin(), bytes->end()));
}

uint64_t FlvLoop::timestamp(uint64_t index) const
{
    return index / m_tags.size() * m_loopLength + m_tags[index % m_tags.size()].timestamp;
}

std::string FlvLoop::tag(uint64_t index) const
{
    std::string tag = m_tags[index % m_tags.size()].bytes;
    writeTimestamp(tag, timestamp(index));
    return tag;
}

} // namespace lumora
