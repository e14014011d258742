#pragma once
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextView.h"
#include "shell/ui/OtherApplicationLink.h"
#include "social/SinaWeiboAuth.h"
#include "social/TecentShareAuth.h"

#include <memory>
#include <string>

// The overlay that shares the star of the current room: a chooser of Sina Weibo, Tencent Weibo,
// a WeChat chat, QQ zone and WeChat moments slides up over a dark background. The two WeChat
// targets send at once; the three others open a compose page with the editable text and the
// star's picture, whose send button posts through the account wrappers (authorising first
// when needed).
class ShareViewShow : public lumora::UIView,
                      public SinaWeiBoLoginShareDelegate,
                      public TecentLoginShareDelegate,
                      public lumora::UIAlertViewDelegate {
public:
    enum ShareType : int { None = 0, SinaWeibo = 1, TencentWeibo = 2, WeChatChat = 3, QQZone = 4, WeChatMoments = 5 };
    static constexpr int kInstallWeChatTag = 101;
    // The chooser rises this far from below the panel's bottom edge.
    static constexpr lumora::CGFloat kChooserRise = 193;
    static constexpr double kFadeSeconds = 0.35;
    static constexpr double kBackgroundAlpha = 0.7;
    static constexpr const char* kWeChatStorePage = OtherApplicationLink::kWeChatStorePage;

    // Builds the panel over the main screen's bounds.
    static std::shared_ptr<ShareViewShow> init();

    void setLivingType(int type) { livingType = type; }
    void setImgPath(std::string path) { imgPath = std::move(path); }
    void setRoomId(std::string id) { roomId = std::move(id); }
    void setUserId(std::string id) { userId = std::move(id); }
    void setNickName(std::string name) { nickName = std::move(name); }

    // Raises the chooser and lays the panel over the key window's topmost view.
    void show();

    void shareSina(lumora::UIButton* sender);
    void shareQWeibo(lumora::UIButton* sender);
    void shareQWeixin(lumora::UIButton* sender);
    void shareQZone(lumora::UIButton* sender);
    void shareQFriend(lumora::UIButton* sender);
    // A tap on a partner's name: what its icon does.
    void shareByCaption(lumora::UITapGestureRecognizer* tap);
    void actionShare(lumora::UIButton* sender);
    void cancelBtn(lumora::UIButton* sender);
    void shareTapped();
    void cancelAct();

    void sendImgAndTextContent(const std::shared_ptr<lumora::UIImage>& image, const std::string& content, int scene,
                               bool isText);
    void shareAppContentByWX(const std::shared_ptr<lumora::UIImage>& image, const std::string& content, int scene,
                             bool isText);

    // The link of the room on the service's site, and the text posted with it.
    std::string roomLink() const;
    std::string postedText() const;
    // The link that opens the room again from a WeChat message.
    std::string weChatDeepLink() const;

    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    void SinaWeiBoLoginOK(const std::string& userId) override;
    void SinaWeiBoAccountExist(const std::string& userId) override;
    void TecentLoginLoginOK(const std::string& openId) override;
    void TecentAccountExist(const std::string& openId) override;

    std::string imgPath, roomId, userId, nickName;
    int livingType = 0;
    int sharetype = None;
    std::shared_ptr<SinaWeiboAuth> single_sinashare;
    std::shared_ptr<TecentShareAuth> single_tecentshare;
    std::shared_ptr<lumora::ProgressHUD> hud;
    std::shared_ptr<lumora::UIView> _bgView, shareviewbg, viewbg;
    std::shared_ptr<lumora::UIImageView> headviewimg, iconshare;
    std::shared_ptr<lumora::UITextView> messageview;

    explicit ShareViewShow(const lumora::CGRect& frame) : UIView(frame) {}

private:
    void build();
    std::shared_ptr<ShareViewShow> self();
    // Targets with a compose page.
    void openCompose(ShareType type, const char* iconImage);
    // Targets that go to WeChat at once.
    void sendToWeChat(ShareType type);
    void sendWeChatNow(ShareType type);
    void postedAfterAuthorisation();
};
