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

// A read with a limit ends once: by its reply, or given up at the limit, whichever comes first.
class LimitedRead {
public:
    // Gives the read up after `limit` on the main loop's clock, calling `failed` then. The limit
    // is a perform of `owner`, with a name of its own so that ending it withdraws no other.
    static std::shared_ptr<LimitedRead> start(AppHttpRequest::Owner owner, std::chrono::milliseconds limit,
                                              std::function<void()> failed)
    {
        static uint64_t reads = 0;
        auto read = std::make_shared<LimitedRead>(owner, "userInfoReadLimit" + std::to_string(++reads));
        RunLoop::main().performAfter(
            limit, owner, read->m_selector,
            [read, failed = std::move(failed)] {
                read->m_ended = true;
                if (failed)
                    failed();
            },
            RunLoopMode::Common);
        return read;
    }
    // The read's completion, which a read given up no longer calls.
    static AppHttpRequest::Completion guard(const std::shared_ptr<LimitedRead>& read, AppHttpRequest::Completion completion)
    {
        if (!read)
            return completion;
        return [read, completion = std::move(completion)](const std::optional<std::string>& text,
                                                           const std::optional<Error>& error) {
            if (std::exchange(read->m_ended, true))
                return; // what it found is no longer asked for
            RunLoop::main().cancelPerforms(read->m_owner, read->m_selector);
            completion(text, error);
        };
    }
    LimitedRead(AppHttpRequest::Owner owner, std::string selector) : m_owner(owner), m_selector(std::move(selector)) {}

private:
    AppHttpRequest::Owner m_owner;
    std::string m_selector;
    bool m_ended = false;
};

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
    auto limited = limit ? LimitedRead::start(owner, *limit, failed) : nullptr;
    auto completion = [userId = user.userId, ticket = BalanceReadings::readLeaving(), refreshed = std::move(refreshed),
                       failed = std::move(failed)](const std::optional<std::string>& text, const std::optional<Error>&) {
        const UserInfo& now = UserInfo::sharedInstance();
        auto reply = text ? jsonParse(*text) : std::nullopt;
        const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
        if (!now.isLogin || now.userId != userId || !data) {
            if (failed)
                failed();
            return;
        }
        HttpResponseParseMethod::fillUserInfo(*data, ticket);
        if (refreshed)
            refreshed();
    };
    AppHttpRequest::httpPostRequestWithBlock(owner, "", HttpRequestMethod::packageGetUserInfo(user.userId),
                                             LimitedRead::guard(limited, std::move(completion)));
}

void refreshBalanceAfterChange()
{
    BalanceReadings::changeKnown();
    refreshUserInfo(&UserInfo::sharedInstance(), {});
}
