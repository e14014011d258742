/*
 * Keeps board messages by owner and photo comments by photo id, and answers the remote calls on
 * both through three shared bodies: list, add and remove. The registrations in the constructor
 * choose the table and the argument names. New entries, whether from a call or from postMessage
 * and postComment, pass through store, which numbers, dates and places them at the front. A change
 * to a board is followed by recount, which copies the new size into the owner's account record.
 * One mutex guards both tables, the photo owners and the id counter, and recount takes it itself,
 * so it may run only after the lock is released.
 */
#include "tools/standin/MessageBoardDesk.h"

#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/MethodArgs.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace lumora {
namespace message_board_detail {

using json = nlohmann::json;

// photoReports takes the photo id from between this marker and the next "]" in a feedback text.
constexpr const char* kPhotoMarker = "[被举报照片:";

} // namespace message_board_detail

using namespace message_board_detail;

// The handlers capture `this`, so the desk must stay alive and in place for as long as these calls
// can arrive.
MessageBoardDesk::MessageBoardDesk(ServiceMethods& methods, AccountsDesk& accounts)
    : m_methods(methods), m_accounts(accounts)
{
    // Reading names the board by "userId" while writing names it by "toUserId"; photo calls use
    // "photoId" for both.
    methods.handle("MobileService.MessageService.getMessage",
                   [this](const MethodCall& c) { return list(c, m_boards, "userId", "messageId"); });
    methods.handle("MobileService.MessageService.addMessage",
                   [this](const MethodCall& c) { return add(c, m_boards, "toUserId", "message"); });
    methods.handle("MobileService.MessageService.deleteMessage",
                   [this](const MethodCall& c) { return remove(c, m_boards, "messageId", false); });
    methods.handle("MobileService.PhotoService.getComment",
                   [this](const MethodCall& c) { return list(c, m_photos, "photoId", "photoDiscussId"); });
    methods.handle("MobileService.PhotoService.discuss",
                   [this](const MethodCall& c) { return add(c, m_photos, "photoId", "photodiscuss"); });
    methods.handle("MobileService.PhotoService.deleteDiscuss",
                   [this](const MethodCall& c) { return remove(c, m_photos, "photoDiscussId", true); });
}

std::string MessageBoardDesk::store(Entries& entries, const std::string& key, const std::string& authorId,
                                    const std::string& content)
{
    // Boards and photos draw from one counter, so an id belongs to a single entry across both
    // tables; remove relies on this when it searches by id alone.
    const long long id = ++m_lastId;
    // A new entry a minute after the one before, from a fixed start: runs repeat.
    const long long minutes = id - 500000;
    // The first entry has minutes = 1 and gets day 01, 00:01. With minutes = 1500, 1500 / 1440
    // gives day 02, 1500 / 60 % 24 gives hour 01 and 1500 % 60 gives minute 00. The % 28 keeps the
    // day valid for the month.
    char time[32];
    std::snprintf(time, sizeof time, "2026-12-%02lld %02lld:%02lld", 1 + (minutes / 1440) % 28, (minutes / 60) % 24,
                  minutes % 60);
    auto& list = entries[key];
    // Inserting at the front keeps each list newest first, the order in which list cuts its pages.
    list.insert(list.begin(), Entry{std::to_string(id), authorId, linkReply(content), time});
    return std::to_string(id);
}

// Turns "回复Lily:hi" into "回复<a href='user?nickName=Lily'>Lily</a>:hi". The text comes back
// unchanged when it does not begin with the prefix, has no ASCII colon, or has the colon right
// after the prefix, which leaves no name to link.
std::string MessageBoardDesk::linkReply(const std::string& content) const
{
    const std::string prefix = "回复";
    const size_t colon = content.find(':');
    if (content.rfind(prefix, 0) != 0 || colon == std::string::npos || colon == prefix.size())
        return content;
    const std::string name = content.substr(prefix.size(), colon - prefix.size());
    return prefix + "<a href='user?nickName=" + name + "'>" + name + "</a>" + content.substr(colon);
}

// The inner block ends the lock before recount, which locks the same non-recursive mutex; calling
// it inside the block would deadlock.
std::string MessageBoardDesk::postMessage(const std::string& boardOwner, const std::string& authorId,
                                          const std::string& content)
{
    std::string id;
    {
        std::lock_guard lock(m_mutex);
        id = store(m_boards, boardOwner, authorId, content);
    }
    recount(boardOwner);
    return id;
}

void MessageBoardDesk::seedMessages(const json& messages)
{
    if (!messages.is_array())
        return;
    // Each message goes to the front of its board, so the last one in the list ends up first.
    // Items that are no objects are skipped.
    for (const json& message : messages)
        if (message.is_object())
            postMessage(message.value("owner", ""), message.value("author", ""), message.value("content", ""));
}

// Counts under the lock but calls the accounts desk after releasing it. A board that has no
// entries, or was never written to, counts 0.
void MessageBoardDesk::recount(const std::string& boardOwner)
{
    size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_boards.find(boardOwner); found != m_boards.end())
            count = found->second.size();
    }
    m_accounts.changeRecord(boardOwner, {{"messageCount", count}});
}

std::string MessageBoardDesk::postComment(const std::string& photoId, const std::string& authorId,
                                          const std::string& content)
{
    std::lock_guard lock(m_mutex);
    return store(m_photos, photoId, authorId, content);
}

void MessageBoardDesk::setPhotoOwner(const std::string& photoId, const std::string& userId)
{
    std::lock_guard lock(m_mutex);
    m_photoOwners[photoId] = userId;
}

// Name and photo are looked up at listing time rather than stored with the entry, so old entries
// show the author's present record. An author without a record gets empty texts. It takes no lock,
// because its callers already hold it.
json MessageBoardDesk::describe(const Entry& entry, const char* idName) const
{
    const json author = m_accounts.userRecord(entry.authorId).value_or(json::object());
    return {{idName, entry.id},
            {"userId", entry.authorId},
            {"nickName", author.value("nickName", "")},
            {"userLogo", author.value("userLogo", "")},
            {"content", entry.content},
            {"addTime", entry.addTime}};
}

std::vector<json> MessageBoardDesk::entriesOf(const Entries& entries, const std::string& key, const char* idName) const
{
    std::lock_guard lock(m_mutex);
    std::vector<json> out;
    if (auto found = entries.find(key); found != entries.end())
        for (const auto& entry : found->second)
            out.push_back(describe(entry, idName));
    return out;
}

std::vector<json> MessageBoardDesk::messagesOf(const std::string& boardOwner) const
{
    return entriesOf(m_boards, boardOwner, "messageId");
}

std::vector<json> MessageBoardDesk::commentsOf(const std::string& photoId) const
{
    return entriesOf(m_photos, photoId, "photoDiscussId");
}

// Works on the feedback kept by the accounts desk and touches no table here, so it needs no lock.
// "[被举报照片:77]" yields "77"; a report without the marker or without a closing bracket is skipped,
// and a photo reported twice appears twice.
std::vector<std::string> MessageBoardDesk::photoReports() const
{
    std::vector<std::string> photos;
    for (const json& report : m_accounts.feedback()) {
        const std::string content = report.value("content", "");
        const size_t at = content.find(kPhotoMarker);
        if (at == std::string::npos)
            continue;
        const size_t start = at + std::string_view(kPhotoMarker).size();
        const size_t end = content.find(']', start);
        if (end != std::string::npos)
            photos.push_back(content.substr(start, end - start));
    }
    return photos;
}

json MessageBoardDesk::list(const MethodCall& call, const Entries& entries, const char* key, const char* idName) const
{
    // A page below 1 is read as 1 and the size is held to 1 to 100, so the start index below
    // cannot go negative.
    const int page = std::max(1, intArg(call.args, "page", 1));
    const int size = std::clamp(intArg(call.args, "pageSize", 15), 1, 100);
    std::lock_guard lock(m_mutex);
    json out = json::array();
    if (auto found = entries.find(textArg(call.args, key)); found != entries.end()) {
        const auto& held = found->second;
        // Page 2 with size 15 starts at index 15 and stops after index 29. The cast comes before
        // the multiplication so that a huge page number does not overflow int. A page past the
        // end, like an unknown key, gives an empty list with status 1, not a refusal.
        for (size_t i = static_cast<size_t>(page - 1) * size; i < held.size() && out.size() < static_cast<size_t>(size); ++i)
            out.push_back(describe(held[i], idName));
    }
    return success({{"list", std::move(out)}});
}

json MessageBoardDesk::add(const MethodCall& call, Entries& entries, const char* key, const char* captchaType)
{
    const std::string author = m_methods.sessions().userOf(call.sid);
    if (author.empty())
        return refusal(AccountsDesk::NoSession, "请先登录");
    const std::string target = textArg(call.args, key);
    const std::string content = textArg(call.args, "content");
    if (target.empty())
        return refusal(1003, "参数错误");
    // Trimming serves only this test; the text is stored with its whitespace.
    if (trimWhitespaceAndNewlines(content).empty())
        return refusal(0, "内容不能为空");
    // The limit applies to the text as sent, before linkReply adds its markup. A character outside
    // the basic plane counts as two units, so 71 such emoji make 142 and are refused.
    if (utf16Length(content) > kMostUnits)
        return refusal(0, "内容不超过140字");
    // The captcha is tried last, so a call refused for its session, target or text never reaches
    // useCaptcha.
    if (!m_accounts.useCaptcha(captchaType, textArg(call.args, "code")))
        return refusal(AccountsDesk::WrongCaptcha, "验证码错误");
    std::string id;
    {
        std::lock_guard lock(m_mutex);
        id = store(entries, target, author, content);
    }
    // The table's address tells the two kinds apart: only boards have a message count to bring up
    // to date.
    if (&entries == &m_boards)
        recount(target);
    return success(id);
}

json MessageBoardDesk::remove(const MethodCall& call, Entries& entries, const char* idName, bool isPhoto)
{
    const std::string user = m_methods.sessions().userOf(call.sid);
    if (user.empty())
        return refusal(AccountsDesk::NoSession, "请先登录");
    const std::string id = textArg(call.args, idName);
    std::optional<std::string> removedFrom; // the board or photo the entry was on
    {
        std::lock_guard lock(m_mutex);
        // The call names only the entry, so every board or photo is searched until the id turns
        // up.
        for (auto& [owner, held] : entries) {
            auto found = std::find_if(held.begin(), held.end(), [&](const Entry& e) { return e.id == id; });
            if (found == held.end())
                continue;
            // On a board the key is the owner's id itself, while a photo's owner has to be looked
            // up. An unknown photo owner becomes "", which cannot match since `user` is not empty
            // here, so only the author may delete. Checking with count first keeps the [] from
            // adding an empty record.
            const std::string boardOwner = isPhoto ? (m_photoOwners.count(owner) ? m_photoOwners[owner] : "") : owner;
            if (user != boardOwner && user != found->authorId)
                return refusal(0, "没有删除的权限");
            held.erase(found);
            // The key is copied because recount needs it after the lock is gone.
            removedFrom = owner;
            break;
        }
    }
    if (!removedFrom)
        return refusal(0, "留言不存在");
    if (!isPhoto)
        recount(*removedFrom);
    return {{"status", 1}};
}

} // namespace lumora
