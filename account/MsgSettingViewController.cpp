/*
 * Builds two settings screens in code and ties the second to a value held by the service. The
 * first shows the push registration state and a row that opens the second for a logged-in user or
 * asks for a login. The second draws three option rows and then requests the current choice. That
 * choice, 0 to 2, serves at once as row tag, array index and request parameter. A tapped row goes
 * to setDisturbSetting, and the tick moves in the success branch of its reply.
 */
#include "account/MsgSettingViewController.h"

#include "account/AccountScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/PushService.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr UIColor kRowText = UIColor::rgb255(96, 96, 96);
constexpr UIColor kHintText = UIColor::rgb255(193, 193, 193);
// The position in this list is the `silent` value exchanged with the service: 0 is off, 1 is at
// night and 2 is all day. Reordering the texts would change what a tap stores.
constexpr const char* kOptions[] = {"关闭", "仅夜间（24点－8点）", "全天"};

// The label is already in the parent when it is returned, so a caller needs the result only to
// keep the label or adjust it further.
std::shared_ptr<UILabel> addLabel(UIView& parent, const CGRect& frame, const std::string& text, double size, UIColor color)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    parent.addSubview(label);
    return label;
}

void addLine(UIView& parent, const CGRect& frame)
{
    auto line = std::make_shared<UIView>(frame);
    line->setBackgroundColor(UIColor::rgb255(235, 231, 228));
    parent.addSubview(line);
}

} // namespace

// The width comes from the parent's bounds, so the parent must have its size before this runs.
// Margins of 22.5 on both sides take 45 off: a parent 320 wide gives a box of 275. The parent's
// own background is changed too.
std::shared_ptr<UIView> settingsBox(UIView& parent, CGFloat height)
{
    parent.setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto box = std::make_shared<UIView>(CGRectMake(22.5, 59.5, parent.bounds().size.width - 45, height));
    box->setBackgroundColor(UIColor::rgb255(255, 254, 248));
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(UIColor::rgb255(166, 160, 154));
    box->layer().setCornerRadius(5);
    parent.addSubview(box);
    return box;
}

void MsgSettingViewController::viewDidLoad()
{
    RightPanelScreen::viewDidLoad();
    setTitleBarText("消息设置");
    // 172 is four bands of 43: the notification row, the hint, the do-not-disturb row and a last
    // band that holds the small caption.
    auto box = settingsBox(*view(), 172);
    const CGFloat w = box->frame().size.width;
    addLabel(*box, CGRectMake(10.5, 0, w - 21, 43), "接收新消息通知", 17, kRowText);
    // Any non-zero set of registered types counts as switched on, whichever types they are.
    notiStatusLabel = addLabel(*box, CGRectMake(w - 80, 0, 70, 43),
                               PushService::registeredTypes() != 0 ? "已开启" : "已关闭", 17, kHintText);
    notiStatusLabel->setTextAlignment(NSTextAlignmentRight);
    addLine(*box, CGRectMake(10, 43, w - 10, 1));
    auto hint = addLabel(*box, CGRectMake(10, 43, w - 20, 43),
                         "璐摩运行时即可收到新消息通知；不想被打扰时，请在下方设置免打扰时段", 10,
                         kHintText);
    // Zero lifts the limit on lines, as in UIKit, so the long hint can wrap inside its 43 points.
    hint->setNumberOfLines(0);
    addLine(*box, CGRectMake(0, 86, w, 1));
    disturbRow = UIButton::buttonWithType(UIButtonTypeCustom);
    // The row is a button, and its caption and arrow are its subviews, so their frames are
    // relative to the row and not to the box.
    disturbRow->setFrame(CGRectMake(0, 86, w, 43));
    addLabel(*disturbRow, CGRectMake(10, 0, w - 20, 43), "免打扰时段", 17, kRowText);
    // 12.5 above and below the 18 point arrow centre it in the 43 point row, with 10 points left
    // at the right edge.
    auto arrow = std::make_shared<UIImageView>(CGRectMake(w - 28, 12.5, 18, 18));
    arrow->setImage(UIImage::imageNamed("moresetarrow.png"));
    disturbRow->addSubview(arrow);
    disturbRow->addTarget(std::static_pointer_cast<MsgSettingViewController>(shared_from_this()),
                          &MsgSettingViewController::disturbViewTapGesture, UIControlEventTouchUpInside);
    box->addSubview(disturbRow);
    addLine(*box, CGRectMake(10, 129, w, 1));
    addLabel(*box, CGRectMake(10, 129, w - 20, 23), "设置系统消息提醒的时间段", 10, kHintText);
}

// Logged out, the do-not-disturb screen is not opened. The login request goes out as a
// notification with this screen as its object, and the user has to tap the row again afterwards.
void MsgSettingViewController::disturbViewTapGesture(UIButton*)
{
    if (UserInfo::sharedInstance().isLogin) {
        presentViewController(std::make_shared<DisturbSettingViewController>(), true);
        return;
    }
    showMessage("用户未登录");
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
}

void DisturbSettingViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("免打扰设置");
    auto box = settingsBox(*view(), 172);
    const CGFloat w = box->frame().size.width;
    addLabel(*box, CGRectMake(10.5, 0, w - 21, 43), "免打扰时段", 17, UIColor::rgb255(80, 65, 52));
    addLine(*box, CGRectMake(0, 43, w, 1));
    // Each row needs the concrete type for its member function target. shared_from_this also
    // requires that a shared_ptr already owns the screen.
    auto self = std::static_pointer_cast<DisturbSettingViewController>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        auto row = UIButton::buttonWithType(UIButtonTypeCustom);
        // Rows start at 43, 86 and 129 and the last one ends at 172, exactly the height given to
        // the box.
        row->setFrame(CGRectMake(0, 43 + 43 * i, w, 43));
        // optionTapped sends this tag on as the value to store, so it must stay equal to the
        // option's index.
        row->setTag(i);
        addLabel(*row, CGRectMake(10, 0, w - 38, 43), kOptions[i], 17, UIColor::rgb255(152, 152, 152));
        // The image views start without a picture, so no row looks chosen before a reply has
        // arrived.
        imgArray[i] = std::make_shared<UIImageView>(CGRectMake(w - 38, 15.5, 17, 12));
        row->addSubview(imgArray[i]);
        row->addTarget(self, &DisturbSettingViewController::optionTapped, UIControlEventTouchUpInside);
        box->addSubview(row);
        optionRows[i] = row;
        // Row 0 needs no line of its own, since the one under the heading already lies at 43.
        if (i > 0)
            addLine(*box, CGRectMake(0, 43 + 43 * i, w, 1));
    }
    // This comes last because the reply handler indexes imgArray, which the loop above has to fill
    // first.
    startAsynRequestSetting();
}

void DisturbSettingViewController::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(false); }

void DisturbSettingViewController::optionTapped(UIButton* sender) { setDisturbSetting(sender->tag()); }

// The value indexes imgArray, so it must be 0 to 2, which setDisturbSetting checks beforehand.
// With 2, rows 0 and 1 are hidden and row 2 is shown. The picture is set as well because a row
// never chosen before has none.
void DisturbSettingViewController::tick(int value)
{
    for (int i = 0; i < 3; ++i)
        imgArray[i]->setHidden(i != value);
    imgArray[value]->setImage(UIImage::imageNamed(kTickImage));
}

void DisturbSettingViewController::startAsynRequestSetting()
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    // The handler holds a shared pointer, so the screen still exists when the reply comes, even if
    // it has been dismissed meanwhile.
    auto self = std::static_pointer_cast<DisturbSettingViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetSubSetting(),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (error) {
                self->showMessage(AccountScreens::errorText(*error, "网络连接超时！"));
                return;
            }
            // A missing or unreadable reply becomes JSON null, so the checks below have a value to
            // work on in every case.
            const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
            const auto* data = AccountScreens::isSuccess(json) ? jsonObject(json, "data") : nullptr;
            // The -1 stands for a failed status, absent data or a missing field, so one range
            // check covers them all and also guards the array index.
            const int silent = data && data->is_object() ? jsonInt(*data, "silent", -1) : -1;
            if (silent < 0 || silent > 2) {
                self->showMessage("数据异常！");
                return;
            }
            self->imgArray[silent]->setImage(UIImage::imageNamed(kTickImage));
        });
}

void DisturbSettingViewController::setDisturbSetting(int value)
{
    // The range is checked before the network, so a bad value is never sent and the handler can
    // pass it to tick unchecked.
    if (value < 0 || value > 2) {
        showMessage("参数设置错误!");
        return;
    }
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    auto self = std::static_pointer_cast<DisturbSettingViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageUpdateSubSettingWithSilent(value),
        [self, value](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (error) {
                self->showMessage(AccountScreens::errorText(*error, "网络连接超时！"));
                return;
            }
            // On failure the old tick stays where it was, so the screen goes on showing the last
            // choice it knows to be stored.
            if (AccountScreens::isSuccess(jsonParse(reply.value_or("")).value_or(nullptr)))
                self->tick(value);
            else
                self->showMessage("数据异常！");
        });
}
