#pragma once
#include "room/AudienceActionDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class ChatTargets;

// What the room's chat asks of the room screen: its messages and login overlay, its socket,
// its pages and its bottom bar. Every method is optional.
class RoomChatDelegate : public AudienceActionDelegate {
public:
    virtual void showMessage(const std::string& text) {}
    virtual void showNotLoginView() {}
    // A public line for the chat socket, written with no time-out and tag 501; the bottom bar's
    // input is cleared once the write has completed.
    virtual void sendPublicChatPacket(const std::vector<uint8_t>& packet) {}
    // A message (JSON text) for the public page (YES) or the private one.
    virtual void loadWebChatMessage(bool isPublic, const std::string& message) {}
    // The bottom bar: its input emptied, the target's name shown, its public or private mode.
    virtual void clearTextViewData() {}
    virtual void updatePrivaterName(const std::string& name) {}
    virtual void selectedPrivateMsgBtn(bool isPrivate) {}
    // The tab view shows the private page (YES) or the public one.
    virtual void clickPrivateMsgButton(bool showPrivate) {}
    // The list to pick the next line's target from (`NamePopupView`).
    virtual void showChatTargets(const ChatTargets& targets) {}
};
