#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

// Where a message goes: a chat or the moments timeline.
enum WeChatScene { WeChatSceneSession = 0, WeChatSceneTimeline = 1 };

// An app-extension object: what opens our app again from the message (extInfo carries a link).
struct WeChatAppExtendObject {
    std::string url;
    std::optional<std::string> extInfo;
    std::vector<uint8_t> fileData;
};

struct WeChatImageObject {
    std::vector<uint8_t> imageData;
};

struct WeChatMediaMessage {
    std::string title;
    std::string description;
    std::vector<uint8_t> thumbData;
    std::variant<std::monostate, WeChatAppExtendObject, WeChatImageObject> mediaObject;
};

struct WeChatBaseReq {
    virtual ~WeChatBaseReq() = default;
};

// Our app asks WeChat to send a text or a media message.
struct WeChatSendMessageReq : WeChatBaseReq {
    std::string text;
    WeChatMediaMessage message;
    bool bText = false;
    int scene = WeChatSceneSession;
};

// WeChat asks our app to show a message the user opened there.
struct WeChatShowMessageReq : WeChatBaseReq {
    WeChatMediaMessage message;
};

// errCode 0 is success; others are the SDK's failures (-2 the user cancelled).
struct WeChatBaseResp {
    virtual ~WeChatBaseResp() = default;
    int errCode = 0;
    std::string errStr;
};

struct WeChatSendMessageResp : WeChatBaseResp {};

// What WeChat says to our app when it hands control back; both optional.
class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onReq(const WeChatBaseReq& req) {}
    virtual void onResp(const WeChatBaseResp& resp) {}
};

} // namespace lumora
