/*
 * Resolves a gift id to decoded animation frames, going from the resource list to a cached folder
 * or to a download and unpack. downloadGiftResourceWithGiftId first lets loadResources fill the
 * list, then framesOfGift checks the gift and picks the route; both routes read the frames in
 * framesIn on a background queue and report through answer on the main loop. All of it shares one
 * ManagerState, reached through state(), whose first use also prepares the cache folder. Requests
 * for an archive already being downloaded wait in that state and are answered together.
 */
#include "gifts/GiftManager.h"

#include "gifts/GiftArchiveName.h"
#include "gifts/GiftCacheVersion.h"
#include "gifts/ServiceFailureText.h"
#include "platform/archive/ZipUnpack.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIImage.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <map>

using namespace lumora;

namespace {

// The least giftCount accepted for a gift of type kCountTested: 49 is refused, 50 goes on.
constexpr int kLeastCountOfTestedType = 50;
constexpr auto kDownloadTimeout = std::chrono::seconds(3600);

// The two callbacks of one request. Either may be empty, which fail and answer check before
// calling.
struct Answer {
    GiftManager::Success success;
    GiftManager::Failure error;
};

// What the manager keeps for the process.
struct ManagerState {
    bool cacheChecked = false;
    std::vector<GiftTypeInfo> resources;
    // The requests waiting for an archive being downloaded, by the archive's path.
    std::map<std::filesystem::path, std::vector<Answer>> downloading;
    HttpClient downloads{""};
};

ManagerState& state()
{
    static ManagerState instance;
    // Later calls skip the check until resetForNewRun clears the flag.
    if (!instance.cacheChecked) {
        instance.cacheChecked = true;
        prepareGiftCache(GiftManager::cacheDirectory(), GiftManager::appVersion());
    }
    return instance;
}

void fail(const GiftManager::Failure& error, const std::string& message)
{
    if (error)
        error(message);
}

// Loads the resource list unless it holds entries; `failed` hears why it could not.
void loadResources(std::function<void()> loaded, GiftManager::Failure failed)
{
    ManagerState& manager = state();
    // An empty list counts as not loaded, so the next request asks the service again. With entries
    // present, loaded runs at once, before this function returns.
    if (!manager.resources.empty()) {
        loaded();
        return;
    }
    if (!Reachability::isReachable()) {
        fail(failed, gift_errors::kNoNetwork);
        return;
    }
    AppHttpRequest::httpPostRequestWithBlock(
        &manager, "", HttpRequestMethod::packageGetGiftResource(),
        [loaded = std::move(loaded), failed = std::move(failed)](const std::optional<std::string>& text,
                                                                 const std::optional<Error>& error) {
            if (!text) {
                fail(failed, serviceFailureText(error));
                return;
            }
            auto reply = jsonParse(*text);
            const nlohmann::json* list = reply ? jsonArray(*reply, "data") : nullptr;
            if (!list) {
                fail(failed, gift_errors::kBadData);
                return;
            }
            std::vector<GiftTypeInfo> resources;
            for (const auto& entry : *list)
                resources.push_back(GiftTypeInfo::initWithDictionary(entry));
            // Stored before loaded runs, because framesOfGift looks the gift up in
            // state().resources.
            state().resources = std::move(resources);
            loaded();
        });
}

// What the work off the main loop found: the frames, or why there are none.
struct Frames {
    GiftManager::Images images;
    // Empty means success, even when images is empty too.
    std::string error;
};

// The frames of an unpacked folder. A folder without frames (an archive without entries, or
// without pictures) is answered with none, which the rooms skip; it is removed with its
// archive, so that the next request for the gift fetches the archive afresh.
Frames framesIn(const std::filesystem::path& folder, const std::filesystem::path& archive)
{
    auto images = GiftManager::getGiftImagesWithFilePath(folder);
    if (images && !images->empty())
        return {std::move(*images), {}};
    Log::write("gift folder " + folder.filename().string() + " holds no frames");
    // Failed removals are ignored; the caller still gets an empty success.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove(archive, ignored);
    return {};
}

void answer(const std::vector<Answer>& answers, const Frames& frames)
{
    for (const auto& a : answers) {
        if (!frames.error.empty())
            fail(a.error, frames.error);
        else if (a.success)
            a.success(frames.images);
    }
}

// Unpacking and decoding take long enough to stall the room (a few hundred milliseconds for
// 60 frames), so they run on a background queue; the answers come back on the main loop.
void offMainLoop(std::function<Frames()> work, std::function<void(const Frames&)> done)
{
    DispatchQueue::global()->async([work = std::move(work), done = std::move(done)] {
        // The result sits behind a shared pointer, so handing it to the main queue does not copy
        // the list of frames.
        auto frames = std::make_shared<Frames>(work());
        DispatchQueue::main()->async([done, frames] { done(*frames); });
    });
}

// The download of `archive` ended: unpack it and answer everyone who waited for it. A failed
// unpack leaves neither the folder nor the archive, so the next request downloads afresh.
void downloaded(const std::string& url, const std::filesystem::path& archive, const std::filesystem::path& folder,
                const HttpResult& result)
{
    auto finish = [archive](const Frames& frames) {
        // The waiting list is taken out of the map before anyone is answered, so a callback that
        // asks for the same gift again starts a new entry instead of changing the list being
        // walked. After resetForNewRun there may be no entry, and then nobody is called.
        auto node = state().downloading.extract(archive);
        if (!node.empty())
            answer(node.mapped(), frames);
    };
    if (result.error) {
        finish({{}, serviceFailureText(result.error)});
        return;
    }
    Log::write("Successfully downloaded file to gift resouce" + url);
    offMainLoop(
        [archive, folder]() -> Frames {
            UnpackResult unpacked = unpackZip(archive, folder);
            if (unpacked.ok())
                return framesIn(folder, archive);
            Log::write("gift archive " + archive.filename().string() + ": " + unpacked.message);
            std::error_code ignored;
            std::filesystem::remove(archive, ignored);
            return {{}, gift_errors::kUnpackFailed};
        },
        finish);
}

void framesOfGift(int giftId, int giftCount, Answer answer)
{
    const auto& resources = state().resources;
    auto entry = std::find_if(resources.begin(), resources.end(), [&](const auto& e) { return e.giftId == giftId; });
    if (entry == resources.end()) {
        fail(answer.error, gift_errors::kNotFound);
        return;
    }
    if (entry->giftType == GiftTypeInfo::kCountTested && giftCount < kLeastCountOfTestedType) {
        fail(answer.error, gift_errors::kCountRefused);
        return;
    }
    auto names = giftArchiveName(entry->giftUrl);
    if (!names) {
        fail(answer.error, gift_errors::kBadUrl);
        return;
    }
    const std::filesystem::path cache = GiftManager::cacheDirectory();
    const std::filesystem::path archive = cache / names->archive, folder = cache / names->folder;
    std::error_code error;
    // An unpacked folder is enough to answer without a download. An archive still lying beside it
    // is deleted on the way, and a failure to do so is only logged.
    if (std::filesystem::exists(folder, error)) {
        offMainLoop(
            [folder, archive] {
                std::error_code removal;
                if (std::filesystem::exists(archive, removal) && !std::filesystem::remove(archive, removal))
                    Log::write("gift archive " + archive.filename().string() + " could not be removed: " + removal.message());
                return framesIn(folder, archive);
            },
            [answer = std::move(answer)](const Frames& frames) { ::answer({answer}, frames); });
        return;
    }
    // With two requests for one archive, the first makes the size 1 and starts the download; the
    // second makes it 2 and just waits. The end of that download answers both.
    auto& waiting = state().downloading[archive];
    waiting.push_back(std::move(answer));
    if (waiting.size() > 1)
        return;
    HttpRequest request;
    request.url = entry->giftUrl;
    request.timeout = kDownloadTimeout;
    state().downloads.download(&state(), std::move(request), archive.string(),
                               [url = entry->giftUrl, archive, folder](const HttpResult& result) {
                                   downloaded(url, archive, folder, result);
                               });
}

} // namespace

void GiftManager::requestGiftResource(std::function<void()> handler)
{
    // The empty failure callback makes a failed load silent.
    loadResources([handler = std::move(handler)] {
        if (handler)
            handler();
    }, nullptr);
}

void GiftManager::downloadGiftResourceWithGiftId(int giftId, int giftCount, Success success, Failure error)
{
    Answer answer{std::move(success), std::move(error)};
    // Copied before answer moves into the lambda, because loadResources takes the failure callback
    // separately. The lambda is mutable so that it can move answer on, which makes it good for one
    // call.
    auto failed = answer.error;
    loadResources([giftId, giftCount, answer = std::move(answer)]() mutable { framesOfGift(giftId, giftCount, std::move(answer)); },
                  std::move(failed));
}

std::filesystem::path GiftManager::cacheDirectory() { return AppFolders::caches() / "AppCache"; }

std::string GiftManager::appVersion() { return Bundle::shortVersionString(); }

void GiftManager::clearCache() { emptyGiftCache(cacheDirectory()); }

// A reference to the live list: the next load or reset changes what the caller sees.
const std::vector<GiftTypeInfo>& GiftManager::resourceList() { return state().resources; }

void GiftManager::resetForNewRun()
{
    // This call may itself run the cache check; clearing the flag at the end makes the next one
    // run it again.
    ManagerState& manager = state();
    // Cancels by the address the downloads were started with. With the waiting lists cleared as
    // well, an unpack that ends later has none of these requests left to answer.
    manager.downloads.cancel(&manager);
    manager.downloading.clear();
    manager.resources.clear();
    manager.cacheChecked = false;
}
