#pragma once
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "shell/ui/HVTableView.h"
#include "shell/ui/HVTableViewDelegate.h"
#include "shell/ui/RootViewController.h"
#include "showroom/AVVideoView.h"
#include "showroom/ProgrammeBell.h"
#include "showroom/ProgrammeList.h"

#include <nlohmann/json.hpp>

#include <memory>

// A programme that is not on air: its replay (or, before the show, its trailer) in the video
// view, and under it two tabs: "简介" (topic, time, guest, and the start-notice bell of an
// upcoming programme) and "更多节目" (the programme list, whose rows switch the screen in
// place). Turns to landscape full screen on the video view's request or the device's turn.
class ReviewLivingStarViewController : public RootViewController,
                                       public AVVideoViewDelegate,
                                       public lumora::InterfaceRotating,
                                       public lumora::UIScrollViewDelegate,
                                       public HVTableViewDelegate {
public:
    // initWithData:previewImage: the programme record (a non-object plays nothing) and a
    // picture that is accepted and not used: the preview comes from the record's cover.
    ReviewLivingStarViewController(nlohmann::json data, std::shared_ptr<lumora::UIImage> previewImage);
    ~ReviewLivingStarViewController() override;

    void viewDidLoad() override;
    // Switches the screen to another programme in place; the image is not used.
    void updateAllView(const nlohmann::json& data, std::shared_ptr<lumora::UIImage> previewImage);
    // The back button: closes the player and the screen.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // The video view's requests.
    void setRight() override;
    void setUp() override;
    bool closesOnReturn() const override { return true; }
    void closeOnReturn() override { dismissViewControllerAnimated(true); }

    // Rotation.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    bool shouldAutorotateToInterfaceOrientation(lumora::UIInterfaceOrientation orientation) const override;
    void willRotateToInterfaceOrientation(lumora::UIInterfaceOrientation orientation, double duration) override;

    // Tabs and pages.
    void actionDown(lumora::UIButton* sender);
    void actionVod(lumora::UIButton* sender);
    void actionVoded(lumora::UIButton* sender);
    void actionDragExit(lumora::UIButton* sender);
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void actionNoticeBtnTouch(lumora::UIButton* sender);

    // The "更多节目" list.
    void startAsyncRequestData(bool fresh) override;
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                      const lumora::NSIndexPath& indexPath) override;
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    const nlohmann::json& data() const { return m_data; }
    int status() const { return m_status; }
    int curTabIndex() const { return m_curTabIndex; }
    bool needNotice() const { return m_needNotice; }
    const std::shared_ptr<AVVideoView>& videoView() const { return m_videoView; }
    const std::shared_ptr<lumora::UIView>& noticeBellView() const { return m_noticeBellView; }
    const std::shared_ptr<lumora::UILabel>& noticeBellLabel() const { return m_noticeBellLabel; }
    const std::shared_ptr<lumora::UIButton>& noticeBellBtn() const { return m_noticeBellBtn; }
    const std::shared_ptr<lumora::UIImageView>& arrowImgView() const { return m_arrowImgView; }
    const std::shared_ptr<lumora::UIScrollView>& pages() const { return m_scrollView; }
    const std::shared_ptr<HVTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<lumora::UILabel>& timeDetailLabel() const { return m_timeDetailLabel; }

private:
    std::shared_ptr<ReviewLivingStarViewController> self();
    void playRecord(const nlohmann::json& data);
    void buildTabs(lumora::CGFloat width);
    void buildIntroduction(lumora::CGFloat width, lumora::CGFloat height);
    void showRecordTexts();
    void showBellFor(const nlohmann::json& data);
    void showBellState(bool subscribed);
    void changeSelectedBtnImg(int index);
    void resetScrollViewOffset(lumora::CGFloat x);

    nlohmann::json m_data;
    std::string m_viewTitle;
    int m_status = -1;
    int m_showId = 0;
    bool m_needNotice = false;
    mutable bool m_isTapRotate = false;
    int m_curTabIndex = 0;
    std::shared_ptr<ProgrammeList> m_list = std::make_shared<ProgrammeList>();
    std::shared_ptr<ProgrammeBell> m_bell;

    std::shared_ptr<AVVideoView> m_videoView;
    std::shared_ptr<lumora::UIView> m_tab;
    std::shared_ptr<lumora::UILabel> m_tabTitle1;
    std::shared_ptr<lumora::UILabel> m_tabTitle2;
    std::shared_ptr<lumora::UIButton> m_tabBtn1;
    std::shared_ptr<lumora::UIButton> m_tabBtn2;
    std::shared_ptr<lumora::UIImageView> m_arrowImgView;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
    std::shared_ptr<lumora::UIScrollView> m_introduction;
    std::shared_ptr<lumora::UILabel> m_topicDetailLabel;
    std::shared_ptr<lumora::UILabel> m_timeDetailLabel;
    std::shared_ptr<lumora::UILabel> m_introduceDetailLabel;
    std::shared_ptr<lumora::UIView> m_noticeBellView;
    std::shared_ptr<lumora::UIButton> m_noticeBellBtn;
    std::shared_ptr<lumora::UILabel> m_noticeBellLabel;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_notiActivityView;
    std::shared_ptr<HVTableView> m_tableView;
};
