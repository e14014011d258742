/*
 * Declares a screen whose programme data passes through it as JSON: one object for the header, and
 * rows that live in a shared ProgrammeList. The screen is its own table delegate, so height
 * questions and row taps come back to the same object that holds the header's state. Handlers for
 * replies and notifications are private, while outside code reads the state and views through
 * const accessors. Those accessors hand out references to live members, so what they show changes
 * with the screen.
 */
#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/ui/DrawerCenterViewController.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/HVTableViewDelegate.h"
#include "showroom/ProgrammeBell.h"
#include "showroom/ProgrammeCountdown.h"
#include "showroom/ProgrammeList.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The programme centre, the drawer's screen of the interview show: a header with the current
// programme (cover, title, start time or the countdown of its last hour, a status tag and the
// start-notice bell) over a paged list of the other programmes. The registry keeps one for the
// life of the process.
class StarCenterViewController : public DrawerCenterViewController,
                                 public HVTableViewDelegate {
public:
    ~StarCenterViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startAsyncRequestData(bool fresh) override;
    void setViewStar(const nlohmann::json& programme);
    void setRoomStatus();
    void actionPlay(lumora::UIButton* sender);
    void actionNoti(lumora::UIButton* sender);

    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                      const lumora::NSIndexPath& indexPath) override;
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    // Reads through m_list, so m_list must be set before the call. The rows stay the list's own;
    // copy them to keep them past a change to the list.
    const std::vector<nlohmann::json>& arrStars() const { return m_list->rows(); }
    const std::string& roomId() const { return m_roomId; }
    bool isPushSub() const { return m_isPushSub; }
    const ProgrammeCountdown& countdown() const { return m_countdown; }
    // Each view pointer here is null until the screen assigns it. Copying the pointer shares
    // ownership, so a kept copy can outlive the screen.
    const std::shared_ptr<HVTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<lumora::UILabel>& titletime() const { return m_titletime; }
    const std::shared_ptr<lumora::UIImageView>& typeimg() const { return m_typeimg; }
    const std::shared_ptr<lumora::UIButton>& notibtn() const { return m_notibtn; }
    const std::shared_ptr<lumora::UILabel>& notiLable() const { return m_notiLable; }
    const std::shared_ptr<lumora::UIButton>& playbtn() const { return m_playbtn; }

private:
    std::shared_ptr<StarCenterViewController> self();
    std::shared_ptr<lumora::UIView> buildHeader();
    void firstPageArrived(const nlohmann::json& reply, const nlohmann::json& data);
    // Text and error are separate optionals, so a missing error does not by itself prove that
    // there is text to parse.
    void latestArrived(const std::optional<std::string>& text, const std::optional<lumora::Error>& error);
    void showBell(bool subscribed);
    void updateNotiStatus(const lumora::Notification& note);
    void presentDetail(const nlohmann::json& programme, std::shared_ptr<lumora::UIImage> preview);

    std::shared_ptr<ProgrammeList> m_list;
    ProgrammeCountdown m_countdown;
    std::shared_ptr<ProgrammeBell> m_bell;
    std::string m_roomId;
    // The numbers start at zero and the flags at false, so the accessors give defined values
    // before a programme arrives: roomId() an empty string, isPushSub() false.
    int m_statusRoom = 0;
    int m_starstatus = 0;
    int m_interViewShowId = 0;
    int64_t m_nowDate = 0;
    bool m_isPushSub = false;
    bool m_isPresent = false;
    bool m_isAskingLatest = false; // the cover's tap waits for the programme's state

    std::shared_ptr<HVTableView> m_tableView;
    std::shared_ptr<lumora::UIImageView> m_flashimg;
    std::shared_ptr<lumora::UIImageView> m_typeimg;
    std::shared_ptr<lumora::UIButton> m_playbtn;
    std::shared_ptr<lumora::UILabel> m_titlelable;
    std::shared_ptr<lumora::UILabel> m_titletime;
    std::shared_ptr<lumora::UIButton> m_notibtn;
    std::shared_ptr<lumora::UIImageView> m_notiImg;
    std::shared_ptr<lumora::UILabel> m_notiLable;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_notiActivityView;
};
