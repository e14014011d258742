/*
 * Sends the service calls and reports each outcome to a delegate. A public method builds its
 * parameters with HttpRequestMethod and gives send() two functions: a rule that judges the reply
 * and a deliver function that calls the matching finish method. What the rule reads reaches the
 * deliver function through a shared_ptr captured by both, since they run after the method has
 * returned. Reports end with status 0 for success, 1 for refusal, 3 for a malformed reply or 4 for
 * a failed request. User records go on into UserInfo, with the balance left to BalanceReadings.
 */
#include "service/HttpResponseParseMethod.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;
using Text = HttpResponseParseMethod::Text;
using Delegate = HttpResponseParseMethod::Delegate;

namespace {

constexpr const char* kFormatErrorText = "服务器数据格式错误";

// Starts out as a format error, so a rule that finds no usable data can simply return and status 3
// is reported with its text.
struct Report {
    int32_t status = 3;
    std::string desc = kFormatErrorText;
};

// The call's own rule, applied to a reply object whose `status` was 1 (the transport turns every
// other reply into an error).
using Rule = std::function<void(Report& report, json& reply)>;
using Deliver = std::function<void(HttpResponseParseResultDelegate& delegate, const Report& report)>;

// Sends the envelope and reports once: a failed request gives status 4, a reply that is no JSON
// object keeps status 3, anything else goes through the rule.
void send(const Delegate& delegate, std::string_view tag, const lumora::Parameters& para, Rule rule,
          Deliver deliver)
{
    // The owner is the whole object behind the delegate, the `this` its screen cancels with.
    const void* owner = delegate ? dynamic_cast<const void*>(delegate.get()) : nullptr;
    // The callback captures the delegate by value, so it does not depend on the caller's
    // reference, which may be gone when the answer arrives.
    AppHttpRequest::httpPostRequestWithBlock(
        owner, tag, para,
        [delegate, rule = std::move(rule), deliver = std::move(deliver)](const Text& text,
                                                                          const std::optional<lumora::Error>& error) {
            Report report;
            // The error is looked at first: text that comes along with an error is neither parsed
            // nor given to the rule.
            if (error) {
                HttpResponseParseMethod::GetErrorInfo(error, report.status, report.desc);
            } else if (auto reply = lumora::jsonParse(text.value_or("")); reply && reply->is_object()) {
                rule(report, *reply);
            }
            // Only the reporting depends on the delegate. The rule has already run, so GetUserInfo
            // updates the user record even when nobody listens.
            if (delegate)
                deliver(*delegate, report);
        });
}

void send(const Delegate& delegate, const lumora::Parameters& para, Rule rule, Deliver deliver)
{
    // The tag is the same kServicePath that cancelAllRequestWithMethod passes when it cancels.
    send(delegate, kServicePath, para, std::move(rule), std::move(deliver));
}

bool checked(const Delegate& delegate)
{
    // When this is false the delegate, if there is one, has already been told through
    // NetworkUnconnect, so callers return without a finish call.
    return HttpResponseParseMethod::CheckNetworkConnection(delegate.get());
}

void succeed(Report& report)
{
    HttpResponseParseMethod::setSuccessStatus(report.status, report.desc);
}

void refuse(Report& report)
{
    HttpResponseParseMethod::setFailureStatus(report.status, report.desc);
}

// The reply's `data` when it is an object; the rules may take it apart.
json* dataObject(json& reply)
{
    // The pointer leads into the reply, which lasts only as long as the rule runs; what is needed
    // later must be copied or moved out.
    auto data = reply.find("data");
    return data != reply.end() && data->is_object() ? &*data : nullptr;
}

// The first entry of a list that may arrive as a list or as the JSON text of one, skipping
// entries of another kind. `parsed` keeps the list parsed from a text.
const json* firstEntry(const json& object, std::string_view key, bool (*accept)(const json&),
                       std::optional<json>& parsed)
{
    // For the list [1, {"ip": "a"}] and a test for objects, the 1 is skipped and the second entry
    // is returned. The result points into object or into parsed, so both must outlive its use;
    // that is why the caller owns parsed.
    const json* list = lumora::jsonArray(object, key);
    if (!list) {
        if (auto text = lumora::jsonText(object, key))
            parsed = lumora::jsonParse(*text);
        // Covers a key that is missing, a text that does not parse and a text that holds something
        // other than a list.
        if (!parsed || !parsed->is_array())
            return nullptr;
        list = &*parsed;
    }
    auto entry = std::find_if(list->begin(), list->end(), accept);
    return entry == list->end() ? nullptr : &*entry;
}

void copyText(json& to, std::string_view toKey, const json& from, std::string_view fromKey)
{
    // Without a text in the source the target key is not created, so a reader can tell a missing
    // value from an empty one.
    if (auto text = lumora::jsonText(from, fromKey))
        to[std::string(toKey)] = *text;
}

void copyText(json& to, const json& from, std::string_view key)
{
    copyText(to, key, from, key);
}

void setText(json& to, std::string_view key, const Text& text)
{
    // An absent argument leaves its key out of the object instead of storing a null.
    if (text)
        to[std::string(key)] = *text;
}

// Everything of the user's record but the balance, which BalanceReadings writes.
void fillRecord(const json& data)
{
    // Each field is assigned whether or not its key is in data, so values of the previous record
    // do not survive. Do not use this to merge a partial record.
    UserInfo& user = UserInfo::sharedInstance();
    user.isLogin = true;
    user.userId = lumora::jsonTextOr(data, "userId");
    user.halvaneId = lumora::jsonTextOr(data, "halvaneId");
    user.userName = lumora::jsonTextOr(data, "userName");
    user.nickName = lumora::jsonTextOr(data, "nickName");
    user.userPhoto = lumora::jsonTextOr(data, "userLogo");
    user.location = lumora::jsonTextOr(data, "location");
    user.coinSpend = lumora::jsonDouble(data, "coinSpend");
    user.coinTotal = lumora::jsonDouble(data, "coinTotal");
    user.starLevel = lumora::jsonInt(data, "starLevel");
    user.richLevel = lumora::jsonInt(data, "richLevel");
    user.sex = lumora::jsonInt(data, "sex");
    user.xxCount = lumora::jsonInt(data, "xxCount");
    user.fansCount = lumora::jsonInt(data, "fansCount");
    user.followCount = lumora::jsonInt(data, "followCount");
    user.messageCount = lumora::jsonInt(data, "messageCount");
}

} // namespace

void HttpResponseParseMethod::GetUserInfo(const Text& userId, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // A read, not a login: a late answer must not change whom the session speaks for.
    send(
        delegate, HttpRequestMethod::packageGetUserInfo(userId),
        [ticket = BalanceReadings::readLeaving()](Report& report, json& reply) {
            // The ticket was drawn when this lambda was created, before the request went out, so
            // it marks the moment the read started, not the moment it was answered.
            if (json* data = dataObject(reply)) {
                // The result is ignored on purpose of the status: a record too old to be written
                // still counts as a successful call.
                fillUserInfo(*data, ticket);
                succeed(report);
            }
        },
        [](auto& d, const Report& r) { d.GetUserInfoFinish(r.status, r.desc); });
}

void HttpResponseParseMethod::GetStar(const Text& roomId, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // Holds dayStarGet and nextSyncTime. The second starts at -1, which is also the fallback for a
    // missing key, so -1 means that no sync time is known.
    auto counts = std::make_shared<std::pair<int32_t, int32_t>>(0, -1);
    send(
        delegate, HttpRequestMethod::packageSyncGetStar(roomId),
        [counts](Report& report, json& reply) {
            if (json* data = dataObject(reply)) {
                *counts = {lumora::jsonInt(*data, "dayStarGet"), lumora::jsonInt(*data, "nextSyncTime", -1)};
                succeed(report);
            }
        },
        [counts](auto& d, const Report& r) {
            // The values are copied into locals because the delegate takes pointers; these are
            // valid only during the call.
            auto [num, sync] = *counts;
            d.GetStarFinish(r.status, r.desc, &num, &sync);
        });
}

void HttpResponseParseMethod::GetAssignVistorInfo(const Text& roomId, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // Starts as a JSON null, so after a failure the delegate gets null here, not the empty object
    // that GetLiveInfo delivers.
    auto visitor = std::make_shared<json>();
    send(
        delegate, HttpRequestMethod::packageAssignVistorInfo(roomId),
        [visitor](Report& report, json& reply) {
            if (json* data = dataObject(reply)) {
                *visitor = std::move(*data);
                succeed(report);
            }
        },
        [visitor](auto& d, const Report& r) { d.GetAssignVistorFinish(r.status, r.desc, *visitor); });
}

void HttpResponseParseMethod::GetLiveInfo(const Text& roomId, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // Stays an empty object unless the rule succeeds, so the delegate can look up keys in it after
    // a failure too.
    auto room = std::make_shared<json>(json::object());
    send(
        delegate, HttpRequestMethod::packageGetLive(roomId),
        [room](Report& report, json& reply) {
            if (json* data = dataObject(reply)) {
                *room = flattenLiveInfo(std::move(*data));
                succeed(report);
            }
        },
        [room](auto& d, const Report& r) { d.GetLiveFinish(r.status, r.desc, *room); });
}

namespace {

// Ban and kick succeed only when `data` is true.
void dataIsTrue(Report& report, json& reply)
{
    if (lumora::jsonBool(reply, "data"))
        succeed(report);
    else
        refuse(report);
}

} // namespace

void HttpResponseParseMethod::BanChat(const Text& starId, const Text& toId, const Text& room, const Text& toNickName,
                                      Delegate delegate)
{
    if (!checked(delegate))
        return;
    // The time is fixed at 300 and not open to the caller.
    send(delegate, HttpRequestMethod::packageBanChat(starId, toId, room, 300, toNickName), dataIsTrue,
         [](auto& d, const Report& r) { d.BanChatFinish(r.status, r.desc); });
}

void HttpResponseParseMethod::KickoutRoom(const Text& starId, const Text& toId, const Text& room,
                                          const Text& toNickName, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // Same rule as BanChat, but the time is fixed at 3600.
    send(delegate, HttpRequestMethod::packageKickoutRoom(starId, toId, room, 3600, toNickName), dataIsTrue,
         [](auto& d, const Report& r) { d.KickoutRoomFinish(r.status, r.desc); });
}

void HttpResponseParseMethod::SendGift(const Text& toUserId, int32_t giftId, int32_t num, const Text& room,
                                       Delegate delegate)
{
    // There is no network check first, so a request that fails for lack of a connection is
    // reported through SendGiftFinish with status 4, not through NetworkUnconnect. The rule reads
    // nothing from the reply, as its arrival is success enough.
    send(
        delegate, HttpRequestMethod::packageSendGift(toUserId, std::to_string(giftId), num, room, false),
        [](Report& report, json&) { succeed(report); },
        [](auto& d, const Report& r) { d.SendGiftFinish(r.status, r.desc); });
}

void HttpResponseParseMethod::GetRoomAudienceNumber(const Text& roomId, const Text& starId, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // Stays 0 after a failure, so a count of 0 means an empty room only when the status is 0.
    auto count = std::make_shared<int32_t>(0);
    send(
        delegate, HttpRequestMethod::packageGetViewerList(starId, roomId),
        [count](Report& report, json& reply) {
            if (json* data = dataObject(reply)) {
                *count = lumora::jsonInt(*data, "count");
                succeed(report);
            } else {
                // A reply without a data object is refused with status 1 here, whereas GetStar and
                // GetLiveInfo leave it at status 3.
                refuse(report);
            }
        },
        [count](auto& d, const Report& r) {
            int32_t num = *count;
            d.GetRoomAudienceNumberFinish(r.status, r.desc, &num);
        });
}

void HttpResponseParseMethod::SendPrivateMsg(const Text& toUserId, const Text& content, const Text& room,
                                             const Text& toNickName, int32_t richlevel, Delegate delegate)
{
    if (!checked(delegate))
        return;
    // The reply is not read, so the message shown to the sender is put together from the arguments
    // before sending.
    json echo = json::object();
    setText(echo, "toUserId", toUserId);
    setText(echo, "roomId", room);
    setText(echo, "toNickName", toNickName);
    setText(echo, "message", content);
    // The level is stored as text: 5 becomes "5".
    echo["richlevel"] = std::to_string(richlevel);
    // Kept apart from echo so that a failed send delivers an empty object and not a message that
    // never went out.
    auto sent = std::make_shared<json>(json::object());
    send(
        delegate, HttpRequestMethod::packagePrivateChat(toUserId, content, room, toNickName),
        [sent, echo = std::move(echo)](Report& report, json&) {
            *sent = echo;
            succeed(report);
        },
        [sent](auto& d, const Report& r) { d.SendPrivateFinish(r.status, r.desc, *sent); });
}

void HttpResponseParseMethod::QueryQivPlayStatus(const Text& userId, const Text& roomId, Delegate delegate)
{
    auto status = std::make_shared<json>(json::object());
    // Only roomId is sent. The userId is held back and returned with the result, so the delegate
    // can tell which request it belongs to.
    send(
        delegate, HttpRequestMethod::packageGetLatest(roomId),
        [status, userId, roomId](Report& report, json& reply) {
            json* data = dataObject(reply);
            // On refusal the status object stays empty, without the two ids.
            if (!data) {
                refuse(report);
                return;
            }
            (*status)["data"] = std::move(*data);
            setText(*status, "userId", userId);
            setText(*status, "roomId", roomId);
            succeed(report);
        },
        [status](auto& d, const Report& r) { d.QueryQivPlayStatusFinish(r.status, r.desc, *status); });
}

void HttpResponseParseMethod::SendFreeVote(const std::string& starUserId, Delegate delegate)
{
    send(
        delegate, HttpRequestMethod::packageSendVoteWithUserId(starUserId),
        [](Report& report, json&) { succeed(report); },
        [](auto& d, const Report& r) { d.SendFreeVoteFinish(r.status, r.desc); });
}

void HttpResponseParseMethod::GetFreeVotesInfoWithDelegate(Delegate delegate)
{
    auto votes = std::make_shared<int32_t>(0);
    send(
        delegate, HttpRequestMethod::packageGetVotesInfo(),
        [votes](Report& report, json& reply) {
            // Here data is a bare value, so dataObject does not fit. A 12 or "12" gives 12 votes
            // and status 0; an object or a missing key leaves 0 votes and status 3.
            auto data = reply.find("data");
            if (data != reply.end() && (data->is_number() || data->is_string())) {
                *votes = lumora::jsonInt(*data);
                succeed(report);
            }
        },
        [votes](auto& d, const Report& r) { d.GetFreeVotesFinish(r.status, r.desc, *votes); });
}

void HttpResponseParseMethod::cancelAllRequestWithMethod(const void* owner, std::string_view method)
{
    AppHttpRequest::cancelAppHttpRequestWithMethod(owner, method, kServicePath);
}

bool HttpResponseParseMethod::CheckNetworkConnection(HttpResponseParseResultDelegate* delegate)
{
    // Tells only how things stand before sending; a connection lost afterwards shows up as status
    // 4.
    if (lumora::Reachability::isReachable())
        return true;
    if (delegate)
        delegate->NetworkUnconnect("网络不可用，请检查！");
    return false;
}

void HttpResponseParseMethod::GetErrorInfo(const std::optional<lumora::Error>& error, int32_t& status,
                                           std::string& desc)
{
    // Without an error both outputs keep what they held.
    if (!error)
        return;
    status = 4;
    desc = error->description();
    // Makes sure that a failed request has some text to show, even if the error describes nothing.
    if (desc.empty())
        desc = "网络异常";
}

void HttpResponseParseMethod::setSuccessStatus(int32_t& status, std::string& desc)
{
    // The text must be cleared as well, since a Report starts with the format error text.
    status = 0;
    desc.clear();
}

void HttpResponseParseMethod::setFailureStatus(int32_t& status, std::string& desc)
{
    status = 1;
    desc.clear();
}

void HttpResponseParseMethod::fillUserInfo(const json& data)
{
    // The order matters: the notification comes last, so an observer that reads UserInfo finds the
    // record filled and the balance handed over.
    fillRecord(data);
    BalanceReadings::accountStarted(lumora::jsonDouble(data, "coin"));
    lumora::NotificationCenter::defaultCenter().postNotificationName(LUMORA_USER_LOGIN);
}

bool HttpResponseParseMethod::fillUserInfo(const json& data, const BalanceReadings::Ticket& ticket)
{
    // A record that may be older than the one shown is not written, neither its balance nor the rest.
    if (BalanceReadings::follows(ticket))
        fillRecord(data);
    // The reading is handed over even when the record was skipped, and the answer goes back to the
    // caller. Unlike the login overload, this one posts no LUMORA_USER_LOGIN.
    return BalanceReadings::readArrived(ticket, lumora::jsonDouble(data, "coin"));
}

json HttpResponseParseMethod::flattenLiveInfo(json data)
{
    // Brings the nested sections to one level. A section that is missing leaves its keys out,
    // while vipLevel is set regardless.
    json room = json::object();
    room["vipLevel"] = lumora::jsonInt(data, "vipLevel");
    if (const json* limit = lumora::jsonObject(data, "publicTalkLimit")) {
        room["limitType"] = lumora::jsonInt(*limit, "limitType");
        room["limitValue"] = lumora::jsonInt(*limit, "limitValue");
    }
    if (const json* star = lumora::jsonObject(data, "starData")) {
        copyText(room, *star, "userId");
        copyText(room, *star, "nickName");
        copyText(room, *star, "userLogo");
    }
    if (const json* socket = lumora::jsonObject(data, "socketConfig")) {
        // Must live as long as server, which may point into it when the list came as text.
        std::optional<json> servers;
        if (auto server = firstEntry(*socket, "sokt", [](const json& e) { return e.is_object(); }, servers)) {
            copyText(room, *server, "ip");
            // The port is read from the key "connet" and stored as a number, unlike the ip, which
            // is copied as text.
            room["port"] = lumora::jsonInt(*server, "connet");
        }
        // Renamed on the way: "enter" in the socket section becomes "key" in the room, while "ext"
        // keeps its name.
        copyText(room, "key", *socket, "enter");
        copyText(room, *socket, "ext");
    }
    if (const json* live = lumora::jsonObject(data, "liveData")) {
        copyText(room, *live, "imgPath");
        room["getStarNum"] = lumora::jsonInt(*live, "getStarNum");
        std::optional<json> clients;
        auto base = firstEntry(
            *live, "liveClient", [](const json& e) { return lumora::jsonText(e).has_value(); }, clients);
        // The text can be taken without a check because firstEntry accepted only entries that have
        // one.
        std::string stream = base ? *lumora::jsonText(*base) : std::string();
        std::string liveName = lumora::jsonTextOr(*live, "liveName");
        std::string lowStr = lumora::jsonTextOr(*live, "lowStr");
        // With stream "s", liveName "a" and lowStr "b", playerUrl is "s/a" and lowPlayerUrl is
        // "s/b". If stream or liveName is empty neither is set, so a low address does not appear
        // without a normal one.
        if (!liveName.empty() && !stream.empty()) {
            if (!lowStr.empty())
                room["lowPlayerUrl"] = stream + "/" + lowStr;
            room["playerUrl"] = stream + "/" + liveName;
        }
    }
    if (auto pendant = data.find("starDreamPendantInfo"); pendant != data.end() && pendant->is_object())
        room["startDreamInfo"] = std::move(*pendant);
    return room;
}
