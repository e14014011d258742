#include "service/UserInfoRefresh.h"

#include "platform/foundation/RunLoop.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

using namespace lumora;

namespace {

// A read whose reading another one arrived before asks again, so that what it hears left after
// that one; a few times at most, as reads that keep crossing each other must end: then it failed.
constexpr int kMostReads = 3;

// One asker's read, with its limit: ended once, by what it found, its failure, or the limit,
// whichever comes first.
class Read : public std::enable_shared_from_this<Read> {
public:
    Read(AppHttpRequest::Owner owner, std::function<void()> refreshed, std::function<void()> failed)
        : m_owner(owner), m_refreshed(std::move(refreshed)), m_failed(std::move(failed))
    {
    }

    // Gives the read up after `limit` on the main loop's clock, calling `failed` then. The limit
    // is a perform of the owner, with a name of its own so that ending it withdraws no other.
    void limit(std::chrono::milliseconds limit)
    {
        static uint64_t reads = 0;
        m_selector = "userInfoReadLimit" + std::to_string(++reads);
        RunLoop::main().performAfter(
            limit, m_owner, m_selector, [self = shared_from_this()] { self->end(false); }, RunLoopMode::Common);
    }

    void leave(int reads)
    {
        const UserInfo& user = UserInfo::sharedInstance();
        auto completion = [self = shared_from_this(), reads, userId = user.userId,
                           ticket = BalanceReadings::readLeaving()](const std::optional<std::string>& text,
                                                                    const std::optional<Error>&) {
            if (self->m_ended)
                return; // what it found is no longer asked for
            const UserInfo& now = UserInfo::sharedInstance();
            auto reply = text ? jsonParse(*text) : std::nullopt;
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            if (!now.isLogin || now.userId != userId || !data)
                return self->end(false);
            if (HttpResponseParseMethod::fillUserInfo(*data, ticket))
                return self->end(true);
            // Dropped: what it found may be older than the figure shown.
            if (reads < kMostReads)
                return self->leave(reads + 1);
            self->end(false);
        };
        AppHttpRequest::httpPostRequestWithBlock(m_owner, "", HttpRequestMethod::packageGetUserInfo(user.userId),
                                                 std::move(completion));
    }

private:
    void end(bool found)
    {
        if (std::exchange(m_ended, true))
            return;
        if (!m_selector.empty())
            RunLoop::main().cancelPerforms(m_owner, m_selector);
        const auto& done = found ? m_refreshed : m_failed;
        if (done)
            done();
    }

    AppHttpRequest::Owner m_owner;
    std::function<void()> m_refreshed;
    std::function<void()> m_failed;
    std::string m_selector;
    bool m_ended = false;
};

} // namespace

void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed, std::function<void()> failed,
                     std::optional<std::chrono::milliseconds> limit)
{
    if (!UserInfo::sharedInstance().isLogin) {
        if (failed)
            failed();
        return;
    }
    auto read = std::make_shared<Read>(owner, std::move(refreshed), std::move(failed));
    if (limit)
        read->limit(*limit);
    read->leave(1);
}

void refreshBalanceAfterChange()
{
    BalanceReadings::changeKnown();
    refreshUserInfo(&UserInfo::sharedInstance(), {});
}
