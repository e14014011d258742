// The animation cache against the stand-in's archives over HTTP: download, reuse, resume,
// hostile archives and lists, each request answered exactly once.
#include "tests/gifts/GiftCacheFolder.h"
#include "tests/service/ServiceLoopback.h"

#include "gifts/GiftManager.h"
#include "platform/archive/ZipWriter.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UIImage.h"
#include "tools/standin/GiftArchives.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

// What one request was answered with.
struct Outcome {
    // Answers are counted, not flagged, so a request answered twice, or by both handlers, shows up
    // as more than one.
    int successes = 0;
    int errors = 0;
    size_t frames = 0;
    std::string message;

    int answers() const { return successes + errors; }
};

class GiftManagerTest : public ServiceLoopbackTest {
protected:
    std::shared_ptr<Outcome> request(int giftId, int giftCount = 1)
    {
        // Both handlers hold the outcome by shared pointer, so an answer that comes after the test
        // has stopped waiting still writes to a live object.
        auto outcome = std::make_shared<Outcome>();
        GiftManager::downloadGiftResourceWithGiftId(
            giftId, giftCount,
            [outcome](const GiftManager::Images& images) {
                ++outcome->successes;
                outcome->frames = images.size();
            },
            [outcome](const std::string& message) {
                ++outcome->errors;
                outcome->message = message;
            });
        return outcome;
    }
    // Requests the gift and serves the loop until it is answered.
    Outcome answered(int giftId, int giftCount = 1)
    {
        auto outcome = request(giftId, giftCount);
        EXPECT_TRUE(waitFor([&] { return outcome->answers() > 0; })) << "gift " << giftId;
        // The copy is taken only after settling, so that a second answer arriving by then is in
        // the counts. If no answer came, the wait has already failed the test and the counts are
        // 0.
        settle();
        return *outcome;
    }
    size_t archiveRequests(const std::string& path) const
    {
        auto all = service.requests();
        // The path must match exactly; asking for "/MServices.php" counts every service call of
        // that path, whatever its method.
        return std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == path; });
    }
    // A resource list of one gift, 7, whose archive is at `url`.
    void listOneGift(const std::string& url, int type = 0)
    {
        service.setReply("MobileService.GiftService.getMGiftRes",
                         {{"status", 1}, {"data", {{{"id", 7}, {"type", type}, {"adtEffect", url}}}}});
    }

    GiftCacheFolder cache;
};

TEST_F(GiftManagerTest, AGiftIsDownloadedOnceThenServedFromItsFolder)
{
    // With the resource list in, both requests reach the cache in one turn: the second arrives while
    // the first downloads, however long the list's answers would have taken apart.
    bool listed = false;
    GiftManager::requestGiftResource([&] { listed = true; });
    ASSERT_TRUE(waitFor([&] { return listed; }));
    auto first = request(101), second = request(101);
    ASSERT_TRUE(waitFor([&] { return first->answers() && second->answers(); }));
    // Both requests are answered with all the frames, although the check below finds a single
    // fetch of the archive: the second request waited for the first one's download.
    for (const auto& outcome : {first, second}) {
        EXPECT_EQ(outcome->successes, 1);
        EXPECT_EQ(outcome->frames, size_t(GiftArchives::kFrames));
    }
    EXPECT_EQ(archiveRequests("/gifts/101.zip"), 1u);
    // Noted before the third request, so that the comparison at the end covers that request alone.
    size_t listRequests = archiveRequests("/MServices.php");
    EXPECT_EQ(cache.cacheContents().front(), "101");
    // The archive is still beside its folder after the first answer. It goes when the gift is next
    // served from the folder, which is why the same path is checked again below.
    EXPECT_TRUE(std::filesystem::exists(GiftManager::cacheDirectory() / "101.zip"));

    Outcome again = answered(101);
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(again.frames, size_t(GiftArchives::kFrames));
    EXPECT_EQ(archiveRequests("/gifts/101.zip"), 1u);
    EXPECT_FALSE(std::filesystem::exists(GiftManager::cacheDirectory() / "101.zip")) << "the leftover archive goes";
    EXPECT_EQ(archiveRequests("/MServices.php"), listRequests) << "a loaded resource list is not asked for again";
}

TEST_F(GiftManagerTest, EveryRequestGetsOneAnswerNamingWhyNothingPlays)
{
    struct Case {
        const char* what;
        int giftId, giftCount;
        const char* message; // nullptr: the frames
    };
    // 201 is a gift whose animation plays only for 50 or more at once, whatever the list's length.
    const Case cases[] = {
        {"a gift the list does not know", 999, 1, gift_errors::kNotFound},
        {"49 gifts of a counted type", 201, 49, gift_errors::kCountRefused},
        {"50 gifts of a counted type", 201, 50, nullptr},
        {"a gift of another type, one at a time", 102, 1, nullptr},
    };
    // The four cases share one run and one loaded list, so the outcome depends on the id and the
    // count alone. For 201 the limit lies between 49, refused, and 50, played; 102 plays even for
    // a count of 1.
    for (const auto& c : cases) {
        Outcome outcome = answered(c.giftId, c.giftCount);
        EXPECT_EQ(outcome.answers(), 1) << c.what;
        if (c.message)
            EXPECT_EQ(outcome.message, c.message) << c.what;
        else
            EXPECT_EQ(outcome.frames, size_t(GiftArchives::kFrames)) << c.what;
    }
}

TEST_F(GiftManagerTest, AListThatCannotLoadAnswersWithAnErrorAndIsAskedForAgain)
{
    int loaded = 0;
    // The override is global to the process and is taken back below; left in place, the following
    // cases would all end with the missing network instead of their own message.
    Reachability::setOverride(NetworkStatus::NotReachable);
    GiftManager::requestGiftResource([&] { ++loaded; });
    EXPECT_EQ(answered(101).message, gift_errors::kNoNetwork);
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);

    // Each reply differs from the one before, and so does the expected message. An answer kept
    // from an earlier failure would show here, which proves that a list that failed is requested
    // anew. With status 0 the service's own text is passed on as it is.
    service.setReply("MobileService.GiftService.getMGiftRes", {{"status", 1}, {"data", "none"}});
    EXPECT_EQ(answered(101).message, gift_errors::kBadData);
    service.setReply("MobileService.GiftService.getMGiftRes", {{"status", 0}, {"errorcode", "服务维护中"}});
    EXPECT_EQ(answered(101).message, "服务维护中");
    service.setReply("MobileService.GiftService.getMGiftRes", {{"status", 1}, {"data", json::array()}});
    EXPECT_EQ(answered(101).message, gift_errors::kNotFound) << "an empty list is no list";
    EXPECT_EQ(loaded, 0) << "without a network the handler is not called";

    service.clearOverrides();
    EXPECT_EQ(answered(101).successes, 1);
    EXPECT_EQ(GiftManager::resourceList().size(), 3u);
}

TEST_F(GiftManagerTest, NamesAndArchivesFromTheServiceNeverWriteOutsideTheCache)
{
    struct Case {
        const char* what;
        std::string path; // below the web root
        const char* message;
    };
    // The first four are refused for the file name their address ends in, after which the cache
    // would name the archive and its folder. The last three have a usable name and fail only when
    // the downloaded file is unpacked.
    const Case cases[] = {
        {"no name", "gifts/", gift_errors::kBadUrl},
        {"a dot-dot name", "gifts/..", gift_errors::kBadUrl},
        {"an escaped separator", "gifts/..%2F..%2Fhome.zip", gift_errors::kBadUrl},
        {"a name without an extension", "gifts/101", gift_errors::kBadUrl},
        {"entries leading out and a link", "gifts/escape.zip", gift_errors::kUnpackFailed},
        {"an archive cut short", "gifts/truncated.zip", gift_errors::kUnpackFailed},
        {"no archive at all", "gifts/notzip.zip", gift_errors::kUnpackFailed},
    };
    for (const auto& c : cases) {
        // A loaded list is not asked for again, so without this reset gift 7 would keep the
        // address of the previous case.
        GiftManager::resetForNewRun();
        listOneGift(service.webRoot() + c.path);
        Outcome outcome = answered(7);
        EXPECT_EQ(outcome.answers(), 1) << c.what;
        EXPECT_EQ(outcome.successes, 0) << c.what;
        if (c.message) {
            EXPECT_EQ(outcome.message, c.message) << c.what;
        }
        // This compares addresses, not text. It holds because the table stores the constant
        // itself; the same words written out in the table might not match.
        if (c.message == gift_errors::kUnpackFailed) {
            EXPECT_TRUE(cache.cacheContents().empty()) << c.what << ": nothing is left to be served as cached";
        }
    }
    // The unpacked picture is looked for at an absolute path, in the cache folder itself and one
    // level above it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/lumora-escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(GiftManager::cacheDirectory() / "escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(GiftManager::cacheDirectory().parent_path() / "escaped.png"));
}

TEST_F(GiftManagerTest, AFolderWithoutFramesAnswersNoFramesAndIsNotKept)
{
    // Archives that give nothing to play leave nothing behind, so the next request fetches anew.
    const auto scratch = cache.home() / "notes.zip";
    {
        ZipWriter notes(scratch);
        notes.addFile("notes.txt", std::string("no pictures here"));
        ASSERT_TRUE(notes.close());
    }
    const auto notes = readWholeFile(scratch).value();
    // The first archive is 4 signature bytes and 18 zero bytes: the 22-byte end record that is all
    // an empty zip consists of. The lengths are passed explicitly because a string built from a
    // plain literal would stop at a zero byte.
    const struct {
        const char* what;
        std::string bytes;
    } archives[] = {
        {"an archive without entries", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
        {"an archive without pictures", std::string(notes.begin(), notes.end())},
    };
    for (const auto& archive : archives) {
        SCOPED_TRACE(archive.what);
        GiftManager::resetForNewRun();
        // The request count starts from 0 for each archive, so that it can be compared with the
        // number of the attempt.
        service.clearRequests();
        service.setRawReply("/gifts/nothing.zip", {200, archive.bytes, "application/zip"});
        listOneGift(service.webRoot() + "gifts/nothing.zip");
        // Had the first attempt left a folder, the second would be served from it without a
        // request and the count would stay at 1. Whether the answer is an error or a success
        // without frames is left open; it must be one answer with 0 frames.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            Outcome outcome = answered(7);
            EXPECT_EQ(outcome.answers(), 1);
            EXPECT_EQ(outcome.frames, 0u);
            EXPECT_TRUE(cache.cacheContents().empty());
            EXPECT_EQ(archiveRequests("/gifts/nothing.zip"), size_t(attempt));
        }
    }

    // A folder without frames found in the cache gives the success handler no frames, and goes.
    GiftManager::resetForNewRun();
    service.clearRequests();
    listOneGift(service.webRoot() + "gifts/103.zip");
    // The folder is named like the archive without its extension, so gift 7 is taken as cached and
    // nothing is fetched. The second request then has to download 103.zip, because the empty
    // folder was removed by the first.
    std::filesystem::create_directories(GiftManager::cacheDirectory() / "103");
    Outcome cached = answered(7);
    EXPECT_EQ(cached.successes, 1);
    EXPECT_EQ(cached.frames, 0u);
    EXPECT_EQ(archiveRequests("/gifts/103.zip"), 0u);
    EXPECT_EQ(answered(7).frames, size_t(GiftArchives::kFrames));
    EXPECT_EQ(archiveRequests("/gifts/103.zip"), 1u);
}

TEST_F(GiftManagerTest, ABrokenOffDownloadContinuesFromItsPartAndAFailedUnpackStartsAfresh)
{
    // No request has run yet in this test, so the folder for the part file has to be made here.
    std::filesystem::create_directories(GiftManager::cacheDirectory());
    // The first half of the archive arrived before the cut, but spoilt: the rest continues it,
    // so the whole does not unpack, and the next request must fetch it all again.
    auto archive = HttpClient::getSynchronously(service.webRoot() + "gifts/102.zip", std::chrono::seconds(10));
    ASSERT_TRUE(archive.ok());
    // Half the length in zero bytes: long enough to be continued from, but with the wrong content,
    // so the damage shows only when the complete file is unpacked.
    std::string spoilt(archive.response.body.size() / 2, '\0');
    ASSERT_TRUE(writeFileAtomically(GiftManager::cacheDirectory() / "102.zip.part", spoilt));
    // Drops the direct download above from the count, which leaves the two fetches of the panel's
    // own requests.
    service.clearRequests();

    EXPECT_EQ(answered(102).message, gift_errors::kUnpackFailed);
    // Neither the part, the joined archive nor a folder may remain; a leftover part would be
    // continued again and fail in the same way.
    EXPECT_TRUE(cache.cacheContents().empty());
    Outcome again = answered(102);
    EXPECT_EQ(again.frames, size_t(GiftArchives::kFrames));
    // One fetch for the continuation and one for the whole archive.
    EXPECT_EQ(archiveRequests("/gifts/102.zip"), 2u);
}

} // namespace
