/*
 * Takes one call from its form fields to its reply envelope. The steps run in a fixed order:
 * signature, choice of the reply's source, decoding of the arguments, the extra check of a
 * platform login, then the reply itself; the first failing step returns its own failure envelope.
 * Successful replies are stamped with time and session, and described for the caller. The mutex
 * guards the test replies alone, so handlers run without it and must be registered before calls
 * are served.
 */
#include "tools/standin/ServiceMethods.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/PercentEscapes.h"
#include "tools/standin/EnvelopeSignature.h"
#include "tools/standin/MethodArgs.h"

#include <nlohmann/json.hpp>

#include <set>

namespace lumora {
namespace {

using nlohmann::json;

// The calls after which the client holds a new session (each clears its own first).
const std::set<std::string> kSessionOpeners = {
    "MobileService.UserService.loginWithUserInfo",
    "MobileService.UserService.registerForUserInfo",
    "MobileService.UserService.platformLogin",
    "MobileService.RoomService.assignVistorInfo",
};
constexpr const char* kLogout = "MobileService.UserService.logout";
constexpr const char* kPlatformLogin = "MobileService.UserService.platformLogin";

json failure(StandinFailure status, const char* message)
{
    return {{"status", status}, {"errorcode", message}};
}

// Accepts the status as the number 1 or the text "1"; a reply with no status counts as a failure
// and is not stamped.
bool isSuccess(const json& reply)
{
    auto status = reply.find("status");
    if (status == reply.end())
        return false;
    if (status->is_number())
        return *status == 1;
    return status->is_string() && status->get<std::string>() == "1";
}

} // namespace

ServiceMethods::ServiceMethods(std::filesystem::path fixtures, std::string platformLoginConstant)
    : m_fixtures(std::move(fixtures))
    , m_platformLoginConstant(std::move(platformLoginConstant))
{
}

json ServiceMethods::answer(const FormFields& fields, const FixtureMarks& marks, AnsweredCall* answered,
                            const std::map<std::string, ReceivedFile>* files)
{
    if (!envelope::keyMatches(fields))
        return failure(StandinBadKey, "签名错误");
    std::string mtd = fieldValue(fields, "mtd");
    const MethodHandler* handler = nullptr;
    auto fixture = testReplyOf(mtd);
    if (!fixture) {
        auto it = m_handlers.find(mtd);
        if (it != m_handlers.end())
            handler = &it->second;
        else
            fixture = m_fixtures.load(mtd);
    }
    if (!fixture && !handler)
        return failure(StandinUnknownMethod, "未知的服务方法");
    // A failed unescape gives a null value and a failed parse a discarded one, neither of which is
    // an object, so the single test below catches both as well as arrays and plain values.
    auto argsText = percentUnescape(fieldValue(fields, "args"));
    json args = argsText ? json::parse(*argsText, nullptr, false) : json();
    if (!args.is_object())
        return failure(StandinBadArgs, "参数错误");
    // Applies even when a test's reply is set. An unset constant refuses the login outright,
    // because the digest would then depend on the call's own arguments alone.
    if (mtd == kPlatformLogin &&
        (m_platformLoginConstant.empty() ||
         textArg(args, "Sign") != envelope::md5Hex(textArg(args, "PartnerID") + textArg(args, "openID") +
                                                   m_platformLoginConstant)))
        return failure(StandinBadSign, "登录校验失败");
    // The handler borrows `args` by reference, so they may be moved into `answered` only after it
    // has returned. A fixture or test reply goes through replyForArgs instead, which may find no
    // fitting case.
    auto reply = handler ? std::optional<json>((*handler)({args, fieldValue(fields, "uid"), fieldValue(fields, "sid"), files}))
                         : replyForArgs(*fixture, args);
    if (!reply || !reply->is_object())
        return failure(StandinBadArgs, "参数错误");
    insertMarks(*reply, marks);
    if (isSuccess(*reply)) {
        stamp(*reply, mtd, fieldValue(fields, "sid"));
        if (answered)
            *answered = {mtd, std::move(args), fieldValue(fields, "uid")};
    }
    return *reply;
}

void ServiceMethods::setReply(const std::string& mtd, const json& reply)
{
    std::lock_guard lock(m_mutex);
    // Kept as text, with invalid UTF-8 replaced instead of throwing here, so that testReplyOf can
    // parse it again.
    m_replies[mtd] = reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void ServiceMethods::clearReplies()
{
    std::lock_guard lock(m_mutex);
    m_replies.clear();
}

void ServiceMethods::handle(const std::string& mtd, MethodHandler handler)
{
    m_handlers[mtd] = std::move(handler);
}

std::optional<json> ServiceMethods::testReplyOf(const std::string& mtd) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_replies.find(mtd);
    if (it == m_replies.end())
        return std::nullopt;
    // Each call parses a new copy, so the marks and stamps that answer adds do not reach the
    // stored reply.
    return json::parse(it->second);
}

std::optional<json> ServiceMethods::replyOf(const std::string& mtd) const
{
    if (auto reply = testReplyOf(mtd))
        return reply;
    return m_fixtures.load(mtd);
}

// A reply keeps what it says itself; the service adds what it lacks. A sid the service never
// issued (a stale one, or one closed at logout) is not echoed, so the client keeps what it had.
void ServiceMethods::stamp(json& reply, const std::string& mtd, const std::string& sid)
{
    if (!reply.contains("servertime"))
        reply["servertime"] = static_cast<long long>(Clock::timeIntervalSince1970());
    // A reply with its own sid ends here: no session is opened or closed for it.
    if (reply.contains("sid"))
        return;
    if (kSessionOpeners.count(mtd)) {
        // The session belongs to `data.userId` when that is a text; when it is missing or of
        // another type, the session is opened without a user.
        const json* data = reply.contains("data") && reply["data"].is_object() ? &reply["data"] : nullptr;
        const json* user = data && data->contains("userId") ? &(*data)["userId"] : nullptr;
        reply["sid"] = m_sessions.open(user && user->is_string() ? user->get<std::string>() : std::string());
    }
    else if (mtd == kLogout)
        m_sessions.close(sid);
    else if (!sid.empty() && m_sessions.isOpen(sid))
        reply["sid"] = sid;
}

} // namespace lumora
