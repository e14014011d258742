/*
 * Keeps the list of people a chat line can go to and which one is selected. Once reset has run,
 * everyone sits at index 0 and the star at index 1; completeStar and the initial selection rely on
 * those places, and picked viewers follow behind.
 */
#include "room/ChatTargets.h"

#include "platform/foundation/TextNumbers.h"

using lumora::integerValue;

bool ChatTarget::isEveryone() const { return integerValue(userId) == 0; }

bool ChatTarget::isSameUser(const std::string& otherUserId) const
{
    return integerValue(userId) == integerValue(otherUserId);
}

void ChatTargets::reset(const std::string& starUserId, const std::string& starNickName)
{
    m_targets = {{"0", "所有人", 0}, {starUserId, starNickName, std::nullopt}};
    m_selected = 1;
}

void ChatTargets::completeStar(const std::string& starUserId, const std::string& starNickName)
{
    if (m_targets.size() < 2)
        return;
    ChatTarget& star = m_targets[1];
    if (star.userId.empty())
        star.userId = starUserId;
    if (star.nickName.empty())
        star.nickName = starNickName;
}

const ChatTarget* ChatTargets::selected() const
{
    // selectPrivateName stores its index unchecked, so the range is tested here. The returned
    // pointer must not be kept across a change of the list.
    if (m_selected < 0 || m_selected >= int(m_targets.size()))
        return nullptr;
    return &m_targets[m_selected];
}

void ChatTargets::chatWith(const AudienceInfo& audience)
{
    // A match keeps the entry's stored name and level; picking the star selects index 1 and adds
    // nothing.
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].isSameUser(audience.userid)) {
            m_selected = int(i);
            return;
        }
    m_targets.push_back({audience.userid, audience.nickname, audience.richlevel});
    m_selected = int(m_targets.size()) - 1;
}
