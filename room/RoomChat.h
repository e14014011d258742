#pragma once
#include "platform/foundation/Notification.h"
#include "room/ChatTargets.h"
#include "room/LumoraChatView.h"
#include "room/RoomChatDelegate.h"
#include "service/HttpResponseParseResultDelegate.h"

#include <memory>
#include <string>
#include <vector>

// The viewer's side of a room's chat: the lines he sends (public ones to the room's socket,
// private ones over HTTP with a copy shown on his private page), whom they go to, and what
// the room's own chat pages ask the room to do with a user. Main thread only.
class RoomChat : public HttpResponseParseResultDelegate, public std::enable_shared_from_this<RoomChat> {
public:
    // Listens to the prompts of the room's chat pages from now on.
    static std::shared_ptr<RoomChat> create(std::weak_ptr<RoomChatDelegate> delegate);
    ~RoomChat() override;

    // The room that hears the chat; not kept alive by it.
    void setDelegate(std::weak_ptr<RoomChatDelegate> delegate) { m_delegate = std::move(delegate); }
    // The star of the room: the targets start anew with everyone and the star (selected).
    void setStar(const std::string& roomId, const std::string& starUserId, const std::string& starNickName);
    // The room information names the star the room was opened without.
    void completeStar(const std::string& starUserId, const std::string& starNickName)
    {
        m_targets.completeStar(starUserId, starNickName);
    }
    // The pages whose prompts the room acts on; prompts of any other web view are ignored.
    void setChatPages(std::vector<std::weak_ptr<LumoraChatView>> pages) { m_pages = std::move(pages); }
    const ChatTargets& targets() const { return m_targets; }

    // The bottom bar's send action.
    void clickSendChatMessage(const std::string& text, bool isPublic);
    void clickSelectedNameButton();
    void selectPrivateName(const std::string& name, int index);
    // The next lines go to this user, on the public page.
    void sendChatMsgToAudience(const AudienceInfo& audience);
    // The private line's result: on success its copy goes to the private page.
    void SendPrivateFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;
    // A page prompt (JavaScriptPromptNotification).
    void handleJavaScriptMessage(const lumora::Notification& notification);
    // Withdraws the private lines still on their way.
    void cancelRequests();

private:
    explicit RoomChat(std::weak_ptr<RoomChatDelegate> delegate) : m_delegate(std::move(delegate)) {}
    bool isOwnPage(const lumora::Notification& notification) const;

    std::weak_ptr<RoomChatDelegate> m_delegate;
    std::vector<std::weak_ptr<LumoraChatView>> m_pages;
    ChatTargets m_targets;
    std::string m_roomId;
};
