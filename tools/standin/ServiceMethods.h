#pragma once
#include "tools/standin/FixtureReplies.h"
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/SessionBook.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace lumora {

// The `status` of the failure envelopes the stand-in service makes itself; the `errorcode`
// text is given beside each.
enum StandinFailure : int {
    StandinBadKey = 1001,        // "签名错误": `key` is missing or not the digest of the fields
    StandinUnknownMethod = 1002, // "未知的服务方法": no reply is known for `mtd`
    StandinBadArgs = 1003,       // "参数错误": `args` is no encoded JSON object, or no case fits it
    StandinBadSign = 1004,       // "登录校验失败": a platform login whose `Sign` is not the client's
};

// A call answered with success: what the room's chat hears of it.
struct AnsweredCall {
    std::string mtd;
    nlohmann::json args;
    std::string uid; // the caller's user id, as the envelope gives it
};

// A call as a stateful part of the service sees it; `args` is the decoded JSON object.
struct MethodCall {
    const nlohmann::json& args;
    std::string uid; // the caller's user id, as the envelope gives it
    std::string sid;
    const std::map<std::string, ReceivedFile>* files = nullptr; // the file parts of a multipart call
};

// The reply envelope of a method that keeps state (accounts, wallets, follows...).
using MethodHandler = std::function<nlohmann::json(const MethodCall&)>;

// Answers the calls of MServices.php: checks the signature, picks the method's reply (a test's
// reply, else a stateful handler's, else the fixture) and stamps a successful reply with `servertime` and `sid`.
// Thread-safe.
class ServiceMethods {
public:
    ServiceMethods(std::filesystem::path fixtures, std::string platformLoginConstant);

    // The reply envelope; a successful call is also described in `answered` when given. The
    // file parts of a multipart call reach the method's handler.
    nlohmann::json answer(const FormFields& fields, const FixtureMarks& marks, AnsweredCall* answered = nullptr,
                          const std::map<std::string, ReceivedFile>* files = nullptr);

    // What a method answers now (a test's reply, else the fixture), cases and marks untouched.
    std::optional<nlohmann::json> replyOf(const std::string& mtd) const;

    // Replaces the fixture of a method until clearReplies(); the reply may hold "cases".
    void setReply(const std::string& mtd, const nlohmann::json& reply);
    void clearReplies();

    // Answers `mtd` from state instead of its fixture; a test's reply still comes first.
    // Handlers are set before the service starts and are called on its serving thread.
    void handle(const std::string& mtd, MethodHandler handler);

    // The open sessions and whose they are.
    const SessionBook& sessions() const { return m_sessions; }

private:
    std::optional<nlohmann::json> testReplyOf(const std::string& mtd) const;

    void stamp(nlohmann::json& reply, const std::string& mtd, const std::string& sid);

    FixtureReplies m_fixtures;
    const std::string m_platformLoginConstant;
    SessionBook m_sessions;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_replies; // mtd -> JSON text
    std::map<std::string, MethodHandler> m_handlers;
};

} // namespace lumora
