#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "room/AudienceViewDelegate.h"
#include "room/LiveTabViewDelegate.h"
#include "room/LumoraChatView.h"

#include <functional>
#include <memory>
#include <string>

// A list page of the tab view that another part of the client builds (the audience, the
// star's fans ranking): its view, how it loads the lists of a room and star, how it empties.
struct LiveTabListPage {
    std::shared_ptr<lumora::UIView> view;
    std::function<void(const std::string& roomId, const std::string& starId)> load;
    std::function<void()> clear;
};

// The paged area under a room's video: the public and private chat pages, the audience and the
// fans ranking, with a row of tab buttons and an arrow under the selected one. A list page is
// loaded when its tab is selected and emptied when it is left.
class LiveTabView : public lumora::UIView, public lumora::UIScrollViewDelegate, public AudienceViewDelegate {
public:
    enum Page { PublicChat = 0, PrivateChat = 1, Audience = 2, FansTop = 3 };
    static constexpr lumora::CGFloat kTabHeight = 30;
    static constexpr double kArrowSeconds = 0.3;

    static std::shared_ptr<LiveTabView> initWithFrame(const lumora::CGRect& frame, const std::string& roomId,
                                                      const std::string& starId, LiveTabListPage audiencePage,
                                                      LiveTabListPage fansTopPage);
    using UIView::UIView; // use initWithFrame, which also builds the pages

    std::shared_ptr<LiveTabViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LiveTabViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int curTabIndex() const { return m_curTabIndex; }
    const std::string& m_roomId() const { return m_room; }
    const std::string& m_starId() const { return m_star; }
    const std::shared_ptr<LumoraChatView>& publicChatView() const { return m_publicChatView; }
    const std::shared_ptr<LumoraChatView>& privateChatView() const { return m_privateChatView; }
    const std::shared_ptr<lumora::UIScrollView>& m_scrollView() const { return m_pages; }
    const std::shared_ptr<lumora::UIImageView>& m_arrowImgView() const { return m_arrow; }
    const std::shared_ptr<lumora::UIImageView>& m_audienceImgView() const { return m_audienceIcon; }
    const std::shared_ptr<lumora::UILabel>& m_audienceNumLabel() const { return m_audienceNum; }
    // The tab buttons in page order.
    const std::shared_ptr<lumora::UIButton>& tabButton(Page page) const { return m_buttons[page]; }

    // Another star's room is shown: the list pages follow it, and the one on screen reloads.
    void changeRoom(const std::string& roomId, const std::string& starId);

    void loadWebRequest();
    // A message (JSON text) for the public page (YES) or the private one.
    void loadChatMsg(bool isPublic, const std::string& message);
    void resetScrollViewOffset(lumora::CGFloat x);
    void updateAudienceNum(int count) override;
    // Reloads the audience list while its page shows.
    void updateAudienceData();

    void actionPublic(lumora::UIButton* sender);
    void actionPrivate(lumora::UIButton* sender);
    void actionDown(lumora::UIButton* sender);
    void actionDragExit(lumora::UIButton* sender);
    void actionAudience(lumora::UIButton* sender);
    void actionFansTop(lumora::UIButton* sender);
    void changeSelectedBtnImg(lumora::UIButton* button);
    void startMoveAnimation(lumora::CGFloat x);

    // The audience page's actions, passed on to the room.
    void lookAudienceFile(const AudienceInfo& audience) override;
    void sendChatMsg(const AudienceInfo& audience) override;
    void sendGift(const AudienceInfo& audience) override;
    void sendKickout(const AudienceInfo& audience) override;
    void sendBanspeak(const AudienceInfo& audience) override;
    void sendWarn(const AudienceInfo& audience) override;

    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;

private:
    void build(LiveTabListPage audiencePage, LiveTabListPage fansTopPage);
    void setupTabButton();
    void updateScrollView();
    // The private page's note that it has no lines yet.
    void sayNoPrivateLines();
    void showPage(Page page);
    void setAudienceIconPressed(bool pressed);
    const LiveTabListPage* listPage(int index) const;
    void tellDelegate(void (LiveTabViewDelegate::*action)(const AudienceInfo&), const AudienceInfo& audience);

    std::weak_ptr<LiveTabViewDelegate> m_delegate;
    int m_curTabIndex = PublicChat;
    std::string m_room;
    std::string m_star;
    std::shared_ptr<LumoraChatView> m_publicChatView;
    std::shared_ptr<LumoraChatView> m_privateChatView;
    LiveTabListPage m_audiencePage;
    LiveTabListPage m_fansTopPage;
    std::shared_ptr<lumora::UIScrollView> m_pages;
    std::shared_ptr<lumora::UIImageView> m_arrow;
    std::shared_ptr<lumora::UIImageView> m_audienceIcon;
    std::shared_ptr<lumora::UILabel> m_audienceNum;
    std::shared_ptr<lumora::UIButton> m_buttons[4];
};
