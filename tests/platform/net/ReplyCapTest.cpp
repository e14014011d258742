/*
 * Fetches replies from a loopback server through a client whose caps for memory and for files are
 * both 64 KiB. One reply announces a length past the cap, one streams without announcing any, and
 * one fits exactly. The streaming handler reports through an atomic counter and a promise how far
 * it got, which shows whether the client really cut the transfer or just dropped the bytes.
 */
#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

constexpr uint64_t kCap = 64 * 1024;
// Far more than the cap and than any socket buffer between the two ends.
constexpr size_t kStreamed = size_t(64) << 20;

// The peer is declared before the client because the client's root comes from the peer's port.
struct ReplyCapTest : testing::Test {
    LoopbackServer peer;
    HttpClient client{peer.root()};
    std::atomic<size_t> streamedBytes{0};
    std::promise<void> streamEnded;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("lumora-cap-" + std::to_string(::getpid()));

    void SetUp() override
    {
        client.setReplyCaps({.inMemory = kCap, .download = kCap});
        std::filesystem::create_directories(folder);
        // Chunked, so that no length is announced: only counting the bytes can stop it.
        peer.server.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // Four chunks of 16 KiB fill the cap, so the fifth passes it; the full stream
                // would take 4096.
                static const std::string chunk(16 * 1024, 's');
                bool open = true;
                while (open && streamedBytes < kStreamed) {
                    open = sink.write(chunk.data(), chunk.size());
                    streamedBytes += chunk.size();
                }
                if (open)
                    sink.done();
                // Signals the end of the handler whether the stream was finished or broken off. A
                // promise takes one value, so each run of this handler needs a fresh one.
                streamEnded.set_value();
                return open;
            });
        });
        peer.server.Get("/announced", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the cap, with the length in the headers, so the client can refuse it
            // before reading the body.
            res.set_content(std::string(kCap + 1, 'a'), "application/octet-stream");
        });
        peer.server.Get("/at-cap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap, 'c'), "application/octet-stream");
        });
        peer.start();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The recorder lives on this stack frame, so the call waits for the result before returning.
    // The path serves as both the request path and the file name in the folder.
    HttpResult fetch(const std::string& path, bool toFile)
    {
        CompletionRecorder done;
        if (toFile)
            client.download(kOwner, client.requestWithMethod("GET", path), (folder / path).string(), done.completion());
        else
            client.enqueue(kOwner, client.requestWithMethod("GET", path), done.completion());
        return done.wait();
    }
};

TEST_F(ReplyCapTest, AReplyPastItsCapFailsAndStopsTheTransfer)
{
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "download" : "in memory");
        for (const char* path : {"announced", "stream"}) {
            SCOPED_TRACE(path);
            HttpResult result = fetch(path, toFile);
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->domain, kURLErrorDomain);
            EXPECT_EQ(result.error->code, URLErrorDataLengthExceedsMaximum);
            EXPECT_LE(result.response.body.size(), kCap);
            // Neither the target nor its partial file may be left behind, or a later download
            // would continue from refused bytes.
            EXPECT_FALSE(std::filesystem::exists(folder / path));
            EXPECT_FALSE(std::filesystem::exists(folder / (std::string(path) + ".part")));
        }
        // The server notices the closed connection a little after the client has its error.
        // Waiting here makes the byte count final and lets the promise be replaced without the
        // handler still using it.
        ASSERT_EQ(streamEnded.get_future().wait_for(5s), std::future_status::ready);
        EXPECT_LT(streamedBytes, kStreamed) << "the client took the whole stream";
        streamEnded = {};
        streamedBytes = 0;
    }
}

// The boundary from the other side: 65,536 bytes pass where 65,537 are refused, in memory and in a
// file alike.
TEST_F(ReplyCapTest, AReplyOfExactlyTheCapArrivesWhole)
{
    HttpResult inMemory = fetch("at-cap", false);
    EXPECT_TRUE(inMemory.ok());
    EXPECT_EQ(inMemory.response.body.size(), kCap);

    EXPECT_TRUE(fetch("at-cap", true).ok());
    EXPECT_EQ(std::filesystem::file_size(folder / "at-cap"), kCap);
}

} // namespace
