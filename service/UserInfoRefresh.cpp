#include "service/UserInfoRefresh.h"

#include "platform/foundation/RunLoop.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace lumora;

namespace {

// An asker whose reading another one arrived before shares the next read, so that what it hears
// left after that one; a few times at most, as readings that keep being dropped must end: then it
// failed.
constexpr int kMostReads = 3;
// A read slow to come holds the next back this long at most, then that one leaves beside it: a read
// that hangs must not take every asker's limit with it.
constexpr auto kReadOutHoldsFor = std::chrono::seconds(2);

// One call of refreshUserInfo: ended once, by what a read it shares found, its failure, its
// limit, or its owner's withdrawal.
struct Asker {
    AppHttpRequest::Owner owner;
    std::string userId;
    std::function<void()> refreshed;
    std::function<void()> failed;
    std::string limitSelector = {};
    int reads = 0;
    bool ended = false;
};
using Askers = std::vector<std::shared_ptr<Asker>>;

// A read of the user record out, with the askers it serves. Its address owns its request.
struct Read {
    BalanceReadings::Ticket ticket;
    Askers askers;
};

// One read out at a time: two out at once may be served in either order, and the one that arrives
// second is then dropped, so that askers that kept crossing each other would all fail. Askers that
// come while it is out share the next, which leaves once it has arrived.
struct Reads {
    std::shared_ptr<Read> out;
    Askers waiting;
    std::vector<std::weak_ptr<Asker>> all; // to withdraw an owner's
};

Reads& reads()
{
    static Reads r;
    return r;
}

bool live(const std::shared_ptr<Asker>& asker) { return !asker->ended; }

// Calls the asker's end, once; the caller holds no state of the reads that the call may change.
void end(const std::shared_ptr<Asker>& asker, bool found)
{
    if (std::exchange(asker->ended, true))
        return;
    if (!asker->limitSelector.empty())
        RunLoop::main().cancelPerforms(asker->owner, asker->limitSelector);
    const auto& done = found ? asker->refreshed : asker->failed;
    if (done)
        done();
}

void endAll(const Askers& askers, bool found)
{
    for (const auto& asker : askers)
        end(asker, found);
}

// The read out holds back the next while its reading would be applied, someone still waits for
// it and it is not slow to come. One that nobody waits for any more is withdrawn, as a given-up
// read's reply changes nothing.
bool readOut()
{
    auto& out = reads().out;
    if (!out)
        return false;
    if (std::any_of(out->askers.begin(), out->askers.end(), live)) {
        if (BalanceReadings::follows(out->ticket) && Clock::now() < out->ticket.asOf + kReadOutHoldsFor)
            return true;
        out.reset(); // it still serves its askers when it comes
        return false;
    }
    LumoraAppHttpClient::sharedClient().cancel(out.get());
    out.reset();
    return false;
}

void arrived(const std::shared_ptr<Read>& read, const std::string& userId, const std::optional<std::string>& text);

// Sends the next read for the askers waiting of the logged-in user; those of another user fail.
// Their ends are called once the read has left, so that an asker that asks again waits for it.
Askers leaveNext()
{
    if (readOut()) {
        // One wake-up for the read out, however many ask behind it.
        static const char kHeld = 0;
        RunLoop::main().cancelPerforms(&kHeld);
        RunLoop::main().performAfter(
            reads().out->ticket.asOf + kReadOutHoldsFor - Clock::now(), &kHeld, "readOutHeld",
            [] { endAll(leaveNext(), false); }, RunLoopMode::Common);
        return {};
    }
    const UserInfo& user = UserInfo::sharedInstance();
    auto read = std::make_shared<Read>();
    Askers failed;
    for (auto& asker : std::exchange(reads().waiting, {})) {
        if (!live(asker))
            continue;
        if (!user.isLogin || user.userId != asker->userId) {
            failed.push_back(asker);
            continue;
        }
        ++asker->reads;
        read->askers.push_back(asker);
    }
    if (read->askers.empty())
        return failed;
    read->ticket = BalanceReadings::readLeaving();
    reads().out = read;
    AppHttpRequest::httpPostRequestWithBlock(
        read.get(), "", HttpRequestMethod::packageGetUserInfo(user.userId),
        [read, userId = user.userId](const std::optional<std::string>& text, const std::optional<Error>&) {
            arrived(read, userId, text);
        });
    return failed;
}

void arrived(const std::shared_ptr<Read>& read, const std::string& userId, const std::optional<std::string>& text)
{
    if (reads().out == read)
        reads().out.reset();
    Askers askers;
    std::copy_if(read->askers.begin(), read->askers.end(), std::back_inserter(askers), live);
    if (askers.empty()) // a read given up: its reply changes nothing
        return endAll(leaveNext(), false);
    const UserInfo& now = UserInfo::sharedInstance();
    auto reply = text ? jsonParse(*text) : std::nullopt;
    const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
    Askers found, failed;
    if (!now.isLogin || now.userId != userId || !data) {
        failed = std::move(askers);
    } else if (HttpResponseParseMethod::fillUserInfo(*data, read->ticket)) {
        found = std::move(askers);
    } else {
        // Dropped: what it found may be older than the figure shown.
        for (auto& asker : askers)
            (asker->reads < kMostReads ? reads().waiting : failed).push_back(asker);
    }
    Askers unserved = leaveNext();
    endAll(found, true);
    endAll(failed, false);
    endAll(unserved, false);
}

} // namespace

void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed, std::function<void()> failed,
                     std::optional<std::chrono::milliseconds> limit)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin) {
        if (failed)
            failed();
        return;
    }
    auto asker = std::make_shared<Asker>(
        Asker{.owner = owner, .userId = user.userId, .refreshed = std::move(refreshed), .failed = std::move(failed)});
    if (limit) {
        // A name of its own, so that ending it withdraws no other perform of the owner.
        static uint64_t limits = 0;
        asker->limitSelector = "userInfoReadLimit" + std::to_string(++limits);
        RunLoop::main().performAfter(
            *limit, owner, asker->limitSelector,
            [weak = std::weak_ptr<Asker>(asker)] {
                if (auto asker = weak.lock())
                    end(asker, false);
            },
            RunLoopMode::Common);
    }
    auto& all = reads().all;
    std::erase_if(all, [](const std::weak_ptr<Asker>& a) { return a.expired(); });
    all.push_back(asker);
    reads().waiting.push_back(asker);
    endAll(leaveNext(), false);
}

void withdrawUserInfoReads(AppHttpRequest::Owner owner)
{
    for (const auto& weak : reads().all)
        if (auto asker = weak.lock(); asker && asker->owner == owner && !std::exchange(asker->ended, true))
            if (!asker->limitSelector.empty())
                RunLoop::main().cancelPerforms(owner, asker->limitSelector);
    // A read out that served only them is withdrawn too; those waiting behind it go now.
    endAll(leaveNext(), false);
}

void refreshBalanceAfterChange()
{
    BalanceReadings::changeKnown();
    refreshUserInfo(&UserInfo::sharedInstance(), {});
}
