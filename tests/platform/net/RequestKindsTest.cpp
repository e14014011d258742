/*
 * Runs the client's kinds of request against a loopback server: JSON, a multipart upload, a
 * blocking GET and downloads to a file. Each test registers its handlers before starting the
 * server, sends through the client and waits on a recorder or the main run loop for the result.
 * Handlers note what they were asked in variables that the test reads after the reply has arrived.
 * The download tests share a folder fixture and look at the files left on disk as well as at the
 * result.
 */
#include "platform/net/HttpClient.h"

#include "tests/platform/net/CompletionRecorder.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/net/RawServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

struct RequestKindsTest : testing::Test {
    LoopbackServer peer;
    HttpClient client{peer.root()};
};

TEST_F(RequestKindsTest, JSONRepliesAreParsedOrRefused)
{
    struct Case {
        const char* path;
        int status;
        const char* contentType;
        const char* body;
        long errorCode; // 0: success
        bool hasJSON;
    };
    // The body decides more than the declared type: JSON labelled as HTML or plain text is parsed,
    // while an image type is refused although "{}" is valid JSON. An empty body is an error, not
    // an empty value. A 500 gives both an error and the parsed body, so callers can read the
    // server's explanation.
    const Case kCases[] = {
        {"/json", 200, "application/json; charset=utf-8", R"({"version":"1.1.0"})", 0, true},
        {"/html", 200, "text/html", R"({"status":true})", 0, true},
        {"/plain", 200, "text/plain", "[1,2]", 0, true},
        {"/garbage", 200, "text/plain", "<html>oops</html>", ResponseErrorNotJSON, false},
        {"/empty", 200, "application/json", "", ResponseErrorNotJSON, false},
        {"/image", 200, "image/png", "{}", ResponseErrorUnacceptableContentType, false},
        {"/failed", 500, "application/json", R"({"error":"down"})", URLErrorBadServerResponse, true},
    };
    for (const Case& c : kCases) {
        // The case is captured by value because the handler belongs to the fixture's server, which
        // outlives this function's table.
        peer.server.Get(c.path, [c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, c.contentType);
        });
    }
    peer.start();

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        CompletionRecorder done;
        client.getJSON(kOwner, c.path, {}, done.jsonCompletion());
        const HttpResult& result = done.wait();
        EXPECT_EQ(result.error ? result.error->code : 0, c.errorCode);
        EXPECT_EQ(!done.json.is_null(), c.hasJSON);
        EXPECT_TRUE(done.onMainThread);
    }
}

TEST_F(RequestKindsTest, MultipartBodyIsParsedByTheServer)
{
    // The bytes include a NUL, high bytes and a line break followed by a dash, which resembles the
    // start of a part delimiter. Code that treats the picture as text would cut or alter it.
    static const char kPicture[] = "\x89PNG\r\n\x1a\n\0\x01\xff\r\n-tail";
    // The explicit length keeps the NUL in the middle and drops just the terminator: 18 bytes,
    // where a plain C string would end after 8.
    const std::string picture(kPicture, sizeof kPicture - 1);
    std::string contentType, mtd, args, fileName, fileType, fileBytes;
    size_t files = 0;
    // The handler writes to locals by reference on a server thread. They are read after
    // done.wait(), when the reply shows that the handler has finished with them.
    peer.server.Post("/MServices.php", [&](const httplib::Request& req, httplib::Response& res) {
        contentType = req.get_header_value("Content-Type");
        files = req.files.size();
        mtd = req.get_file_value("mtd").content;
        args = req.get_file_value("args").content;
        auto photo = req.get_file_value("photo");
        fileName = photo.filename;
        fileType = photo.content_type;
        fileBytes = photo.content;
        res.set_content(R"({"status":1})", "text/html");
    });
    peer.start();

    CompletionRecorder done;
    // The caller picks the boundary, so the Content-Type header can be compared in full.
    client.postMultipart(kOwner, "MServices.php", "0xGrDvRfUgUnHvS",
                         {{"mtd", "MobileService.PhotoService.uploadPhoto"}, {"args", "%7B%7D"}},
                         {"photo", "image.png", "image/png", {picture.begin(), picture.end()}}, done.completion());

    const HttpResult& r = done.wait();
    EXPECT_TRUE(r.ok()) << r.response.statusCode << r.response.text();
    EXPECT_EQ(contentType, "multipart/form-data; boundary=0xGrDvRfUgUnHvS");
    // Two text fields and the photo.
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(mtd, "MobileService.PhotoService.uploadPhoto");
    // The percent signs must arrive as they were given: multipart values are not URL-encoded, so
    // neither end may encode or decode them.
    EXPECT_EQ(args, "%7B%7D");
    EXPECT_EQ(fileName, "image.png");
    EXPECT_EQ(fileType, "image/png");
    EXPECT_EQ(fileBytes, picture);
}

// The synchronous GET blocks a background thread, never the main loop.
TEST_F(RequestKindsTest, SynchronousGetReturnsTheBodyOrTheError)
{
    peer.server.Get("/order.php", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("order " + req.get_param_value("user"), "text/plain");
    });
    // No case releases this handler, so the 200 ms time-out runs out first; the server's
    // destructor lets the handler go.
    peer.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) { peer.holdUntilReleased(); });
    peer.start();

    // Only the case that must time out has a short time-out: a slow machine (or a sanitizer
    // build) may take longer than that to answer at all.
    struct Case {
        std::string url;
        std::chrono::milliseconds timeout;
        long errorCode;
        const char* body;
    };
    const Case kCases[] = {
        {peer.root() + "order.php?user=7", 4s, 0, "order 7"},
        {peer.root() + "slow", 200ms, URLErrorTimedOut, ""},
        {"http://127.0.0.1:" + std::to_string(RawServer::unusedPort()) + "/order.php", 4s, URLErrorCannotConnectToHost, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        std::atomic<bool> finished = false;
        HttpResult result;
        // The result is a plain object: the background thread writes it and the test reads it
        // after the join, which orders the two.
        std::thread background([&] {
            result = HttpClient::getSynchronously(c.url, c.timeout);
            // Set before the post, because the loop checks the flag when it wakes; the other way
            // round it could find false and go back to waiting.
            finished = true;
            RunLoop::main().post([] {}); // wakes the waiting loop
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished.load(); }, 5s));
        // Joined even if the wait above failed, since destroying a joinable thread ends the
        // process.
        background.join();
        EXPECT_EQ(result.error ? result.error->code : 0, c.errorCode);
        EXPECT_EQ(result.response.text(), c.body);
    }
}

struct DownloadTest : RequestKindsTest {
    // Process id and test name keep test runs in parallel processes out of each other's folders.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("lumora-net-" + std::to_string(::getpid()) + "-" +
                                    testing::UnitTest::GetInstance()->current_test_info()->name());
    // 300,003 bytes with a distinct ending, so a file that is cut short or joined at the wrong
    // place does not compare equal.
    std::string content = std::string(300000, 'g').append("end");
    std::string rangeAsked;
    std::vector<std::string> rangesAskedOfChanged;

    void SetUp() override
    {
        std::filesystem::create_directories(folder);
        // The handler hands over the whole content even for a range; cpp-httplib cuts out the
        // requested part and answers 206 itself.
        peer.server.Get("/gift.zip", [this](const httplib::Request& req, httplib::Response& res) {
            rangeAsked = req.get_header_value("Range");
            res.set_content(content, "application/zip");
        });
        peer.server.Get("/held.zip", [this](const httplib::Request&, httplib::Response& res) {
            peer.holdUntilReleased();
            res.set_content(content, "application/zip");
        });
        // Refuses any range, as a server does for a range past the end of its file.
        peer.server.Get("/changed.zip", [this](const httplib::Request& req, httplib::Response& res) {
            // Keeps one entry per request, an empty one where no range was asked, so the order of
            // attempts can be checked.
            rangesAskedOfChanged.push_back(req.get_header_value("Range"));
            if (req.has_header("Range")) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(content.size()));
                return;
            }
            res.set_content(content, "application/zip");
        });
        peer.server.Get("/missing.zip", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such gift", "text/plain");
        });
        peer.start();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Blocks until the download ends, so a test that needs two at once calls the client directly.
    HttpResult download(const std::string& path, const std::string& target)
    {
        CompletionRecorder done;
        client.download(kOwner, client.requestWithMethod("GET", path), target, done.completion());
        return done.wait();
    }
    static std::string read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(DownloadTest, FreshDownloadLandsInTheTarget)
{
    auto target = (folder / "gift.zip").string();
    EXPECT_TRUE(download("gift.zip", target).ok());
    EXPECT_EQ(rangeAsked, "");
    EXPECT_EQ(read(target), content);
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(DownloadTest, BrokenOffDownloadContinuesFromItsPart)
{
    auto target = (folder / "gift.zip").string();
    // The temporary stream closes at the end of this statement, so the 1000 bytes are on disk
    // before the download looks for them.
    std::ofstream(target + ".part", std::ios::binary) << content.substr(0, 1000);

    EXPECT_TRUE(download("gift.zip", target).ok());
    // The part holds bytes 0 to 999, so the request starts at 1000 and the reply is appended to
    // it.
    EXPECT_EQ(rangeAsked, "bytes=1000-");
    EXPECT_EQ(read(target), content);
}

// The part may be whole already, or longer than the file now is: either way, it starts afresh.
TEST_F(DownloadTest, ARangeTheServerCannotServeFetchesTheFileAfresh)
{
    // Lengths of 300,003 and 300,013: the last valid offset is 300,002, so both ranges start past
    // the end.
    for (const std::string& part : {content, content + "stale tail"}) {
        SCOPED_TRACE(part.size());
        rangesAskedOfChanged.clear();
        auto target = (folder / "changed.zip").string();
        // The first round leaves a finished target, which could hide a second round that wrote
        // nothing.
        std::filesystem::remove(target);
        std::ofstream(target + ".part", std::ios::binary) << part;

        EXPECT_TRUE(download("changed.zip", target).ok());
        // Exactly two requests: the refused range, then one without a Range header.
        EXPECT_EQ(rangesAskedOfChanged, (std::vector<std::string>{"bytes=" + std::to_string(part.size()) + "-", ""}));
        EXPECT_EQ(read(target), content);
        EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    }
}

TEST_F(DownloadTest, SecondDownloadToARunningTargetFailsWithoutTouchingIt)
{
    auto target = (folder / "held.zip").string();
    CompletionRecorder first, second;
    client.download(kOwner, client.requestWithMethod("GET", "held.zip"), target, first.completion());
    // Without this wait the second download might start before the first had reached the server.
    ASSERT_TRUE(peer.waitForHeld(1));
    client.download(kOwner, client.requestWithMethod("GET", "held.zip"), target, second.completion());

    ASSERT_TRUE(second.wait().error);
    EXPECT_EQ(second.wait().error->code, -3000);
    // Released after the second has failed, so that failure came while the first was still
    // running, and the first must then finish undisturbed.
    peer.release();
    EXPECT_TRUE(first.wait().ok());
    EXPECT_EQ(read(target), content);
}

TEST_F(DownloadTest, ErrorStatusWritesNoFile)
{
    auto target = (folder / "missing.zip").string();
    HttpResult result = download("missing.zip", target);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, URLErrorBadServerResponse);
    // The error page goes into the result for the caller to read, not into the target file.
    EXPECT_EQ(result.response.text(), "no such gift");
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
