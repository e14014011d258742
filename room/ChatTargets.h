#pragma once
#include "room/AudienceInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of the room's chat targets: everyone, the star, or a viewer picked to chat with.
struct ChatTarget {
    std::string userId;
    std::string nickName;
    std::optional<int32_t> richLevel; // the star's entry has none

    // A user id that reads as the integer 0 stands for everyone.
    bool isEveryone() const;
    bool isSameUser(const std::string& otherUserId) const;
};

// The room's chat targets (`arrPrivateName`) and the one selected (`curSelPrivateNameIndex`):
// everyone and the star always, then the viewers picked, each once.
class ChatTargets {
public:
    // Everyone, then the star, who is selected.
    void reset(const std::string& starUserId, const std::string& starNickName);
    // Fills what the star's entry lacks (a room opened from a link knows neither name nor id).
    void completeStar(const std::string& starUserId, const std::string& starNickName);

    const std::vector<ChatTarget>& arrPrivateName() const { return m_targets; }
    int curSelPrivateNameIndex() const { return m_selected; }
    // Null when the selection lies outside the list.
    const ChatTarget* selected() const;
    void selectPrivateName(int index) { m_selected = index; }
    // Selects the entry of the viewer's user id, appending him first when he is not listed.
    void chatWith(const AudienceInfo& audience);

private:
    std::vector<ChatTarget> m_targets;
    int m_selected = 0;
};
