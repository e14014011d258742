// The stand-in's media: the endless live stream, replays with byte ranges, the chat pages.
#include "tests/tools/standin/StandinTestClient.h"

#include "tools/standin/FlvLoop.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace lumora::standin_test {
namespace {

// The build must define LUMORA_STANDIN_MEDIA as the folder that holds clip.flv and replay.mp4.
const std::filesystem::path kMedia = LUMORA_STANDIN_MEDIA;

// A file that cannot be opened gives an empty string rather than an error, which is why the replay
// test asserts a minimum size first.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FlvLoopTest, TimestampsKeepRisingAcrossLoops)
{
    auto loop = FlvLoop::load(kMedia / "clip.flv");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->opening().compare(0, 3, "FLV"), 0);
    EXPECT_GE(loop->loopLength(), 2000u);
    // Audio and video interleave, each in its own order.
    std::map<int, uint64_t> previous;
    uint64_t index = 0;
    // The walk runs until a timestamp reaches three loop lengths, so it crosses the clip's end on
    // the way. Afterwards index is the first tag beyond that limit, and index - 1 is the last one
    // checked.
    for (; loop->timestamp(index) < 3 * loop->loopLength(); ++index) {
        // The low five bits of a tag's first byte are its type: 8 for audio, 9 for video, 18 for
        // script data.
        int type = loop->tag(index)[0] & 0x1f;
        if (previous.count(type)) {
            EXPECT_GT(loop->timestamp(index), previous[type]) << index;
        }
        previous[type] = loop->timestamp(index);
    }
    // A tag of the third pass carries its moved timestamp in its header (24 bits and the extension).
    std::string tag = loop->tag(index - 1);
    // Bytes 4 to 6 are the low 24 bits, high byte first, and byte 7 is bits 24 to 31. For example
    // 00 17 70 followed by 00 gives 6000 ms. The casts to uint8_t keep bytes from 0x80 up from
    // being sign-extended.
    uint64_t written = static_cast<uint8_t>(tag[4]) << 16 | static_cast<uint8_t>(tag[5]) << 8 |
                       static_cast<uint8_t>(tag[6]) | static_cast<uint64_t>(static_cast<uint8_t>(tag[7])) << 24;
    EXPECT_EQ(written, loop->timestamp(index - 1));
}

TEST(FlvLoopTest, WhatIsNoFlvIsRefusedAndACutFileKeepsItsWholeTags)
{
    std::string clip = fileBytes(kMedia / "clip.flv");
    // The last of these is the 9-byte FLV header with the 4-byte size field after it: a valid
    // beginning that holds no tag to loop.
    for (const std::string& bad : {std::string(), std::string("FLV"), std::string("not an flv at all"), clip.substr(0, 13)})
        EXPECT_FALSE(FlvLoop::parse(bad)) << bad.size();
    auto whole = FlvLoop::parse(clip);
    auto cut = FlvLoop::parse(clip.substr(0, clip.size() / 2));
    ASSERT_TRUE(whole && cut);
    EXPECT_LT(cut->loopLength(), whole->loopLength());
}

// ffprobe reads the first 3 s of a live stream; its packets' times per stream, in order.
std::map<int, std::vector<double>> probeLive(int port)
{
    // The stream has no end, so the interval makes ffprobe stop after 3 s and timeout kills it if
    // it hangs. The csv option leaves bare lines such as "0,0.023".
    std::string command = "timeout 30 ffprobe -v error -read_intervals %+3 -show_entries packet=stream_index,pts_time "
                          "-of csv=p=0 http://127.0.0.1:" + std::to_string(port) + "/live/60001.flv";
    std::map<int, std::vector<double>> times;
    // Without a pipe the map stays empty, and the caller's check for two streams fails.
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return times;
    char line[256];
    while (fgets(line, sizeof line, output)) {
        int stream = 0;
        double pts = 0;
        // A line without both numbers, such as one whose time is "N/A", is skipped.
        if (std::sscanf(line, "%d,%lf", &stream, &pts) == 2)
            times[stream].push_back(pts);
    }
    pclose(output);
    return times;
}

TEST_F(StandinTest, LiveStreamDecodesPastTheClipsEndWithRisingTimestamps)
{
    // A file that is no FLV leaves the stream's clip as it was.
    EXPECT_FALSE(service.setLiveClip(kMedia / "replay.mp4"));
    EXPECT_TRUE(service.setLiveClip(kMedia / "clip.flv"));
    auto times = probeLive(service.port());
    ASSERT_EQ(times.size(), 2u) << "a video and an audio stream";
    for (const auto& [stream, pts] : times) {
        ASSERT_FALSE(pts.empty());
        // ffprobe lists packets in the order they arrive, so this holds only for a clip without
        // reordered frames (B-frames). Equal neighbours pass.
        EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end())) << stream;
        EXPECT_GT(pts.back(), 2.9) << "the 2 s clip loops on: " << stream;
    }
}

TEST_F(StandinTest, ReplaysAnswerByteRanges)
{
    const std::string file = fileBytes(kMedia / "replay.mp4");
    ASSERT_GT(file.size(), 1000u);
    auto get = [&](const std::string& path, const std::string& range) {
        httplib::Headers headers;
        // An empty range sends no Range header and so asks for the whole file.
        if (!range.empty())
            headers.emplace("Range", range);
        return client().Get(path.c_str(), headers);
    };
    auto whole = get("/media/replay.mp4", "");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, file);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");

    // Ranges at the start, in the middle and across the file's read pieces (64 KiB).
    for (auto [first, last] : {std::pair<size_t, size_t>{0, 99}, {1000, 1999}, {65000, 140000}}) {
        // Both ends of a byte range are inclusive, so 0-99 is 100 bytes, hence the + 1 in the
        // substr below. The clamp keeps the last range within a shorter file.
        last = std::min(last, file.size() - 1);
        auto part = get("/media/replay.mp4", "bytes=" + std::to_string(first) + "-" + std::to_string(last));
        ASSERT_TRUE(part) << first;
        EXPECT_EQ(part->status, 206) << first;
        EXPECT_EQ(part->body, file.substr(first, last - first + 1)) << first;
    }
    // An open-ended range runs to the last byte. For a file of 1000 bytes this asks for
    // "bytes=990-" and expects "bytes 990-999/1000".
    auto tail = get("/media/replay.mp4", "bytes=" + std::to_string(file.size() - 10) + "-");
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, file.substr(file.size() - 10));
    EXPECT_EQ(tail->get_header_value("Content-Range"),
              "bytes " + std::to_string(file.size() - 10) + "-" + std::to_string(file.size() - 1) + "/" +
                  std::to_string(file.size()));

    // An unknown name, an escaped slash that would step out of the folder once decoded, a dot file
    // and an empty name are all answered as not found.
    for (const char* missing : {"/media/none.mp4", "/media/..%2Fclip.flv", "/media/.hidden", "/media/"}) {
        auto res = get(missing, "");
        ASSERT_TRUE(res) << missing;
        EXPECT_EQ(res->status, 404) << missing;
    }
}

TEST_F(StandinTest, ChatPagesLoadTheirScriptWithItsRunFunction)
{
    for (const char* page : {"chat.html", "chatPrivate.html", "acChat.html"}) {
        auto res = client().Get((std::string("/static/html/android/") + page).c_str());
        ASSERT_TRUE(res) << page;
        EXPECT_EQ(res->status, 200) << page;
        EXPECT_NE(res->body.find("<script src=\"chat.js\">"), std::string::npos) << page;
    }
    // The pages name their script by a relative address, so it has to be served from their own
    // folder.
    auto script = client().Get("/static/html/android/chat.js");
    ASSERT_TRUE(script);
    EXPECT_NE(script->body.find("function run(jsonText)"), std::string::npos);
    EXPECT_NE(script->body.find("prompt("), std::string::npos);
}

} // namespace
} // namespace lumora::standin_test
