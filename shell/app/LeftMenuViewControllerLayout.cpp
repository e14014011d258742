// The menu's views in the places an interface file gives them; viewDidLoad then moves the rows.
#include "shell/app/LeftMenuViewController.h"

#include "platform/ui/UIFont.h"

using namespace lumora;

namespace {

// The rows stack in steps of kRowHeight from kFirstRowY, so the fourth, three steps down, starts
// at 201 + 3 * 47 = 342.
constexpr CGFloat kRowX = 10;
constexpr CGFloat kRowWidth = 160;
constexpr CGFloat kRowHeight = 47;
constexpr CGFloat kFirstRowY = 201;

std::shared_ptr<UILabel> label(const CGRect& frame, CGFloat fontSize, UIColor colour, NSTextAlignment alignment)
{
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::systemFontOfSize(fontSize));
    l->setTextColor(colour);
    l->setTextAlignment(alignment);
    return l;
}

std::shared_ptr<UIButton> headerButton(const CGRect& frame, const std::string& title, UIColor fill)
{
    auto b = std::make_shared<UIButton>(frame);
    b->setTitle(title, UIControlStateNormal);
    b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    b->titleLabel().setFont(UIFont::systemFontOfSize(15));
    b->setBackgroundColor(fill);
    b->layer().setCornerRadius(4);
    return b;
}

} // namespace

// The order of the addSubview calls is also the stacking order: a view added later lies over the
// earlier ones and gets the taps where they overlap. The buttons keep self() as their target, so
// the menu must already be held by a shared pointer here.
void LeftMenuViewController::buildInterface()
{
    auto root = view();
    root->setBackgroundColor(UIColor::rgb255(43, 45, 51));

    imgView = std::make_shared<UIView>(CGRectMake(10, 24, 160, 168));
    imgView->setBackgroundColor(UIColor::rgb255(58, 61, 69));
    root->addSubview(imgView);
    // The circle and the photo share the centre (90, 77): 45 + 90 / 2 and 52 + 76 / 2 are both 90.
    // The photo is 14 points narrower, which leaves a 7-point ring of progress visible around it.
    // Move or resize them together.
    circleview = std::make_shared<CircularProgressView>(CGRectMake(45, 32, 90, 90));
    root->addSubview(circleview);
    headimgview = std::make_shared<UIImageView>(CGRectMake(52, 39, 76, 76));
    // Half of the photo's 76 points, which makes it round. The clipping on the next line is needed
    // for the image itself to be cut to that shape.
    headimgview->layer().setCornerRadius(38);
    headimgview->setClipsToBounds(true);
    root->addSubview(headimgview);
    username = label(CGRectMake(10, 126, 160, 20), 15, UIColor::whiteColor(), NSTextAlignmentCenter);
    root->addSubview(username);
    starttip = label(CGRectMake(20, 150, 70, 18), 13, UIColor::rgb255(170, 174, 184), NSTextAlignmentRight);
    starttip->setText("星币：");
    root->addSubview(starttip);
    starlabel = label(CGRectMake(90, 150, 80, 18), 13, UIColor::rgb255(255, 204, 51), NSTextAlignmentLeft);
    root->addSubview(starlabel);

    // An untitled button over the whole header panel, so that a tap on the photo, the nickname or
    // the coins opens the user centre. It must come before the login and register buttons, or it
    // would cover them and take their taps.
    userCenterBtn = std::make_shared<UIButton>(imgView->frame());
    userCenterBtn->addTarget(self(), &LeftMenuViewController::actionUserCenter, UIControlEventTouchUpInside);
    root->addSubview(userCenterBtn);
    // The two buttons stand side by side, from 20 to 86 and from 94 to 160, over the same strip as
    // the coins labels. The header therefore has room for either the buttons or the coins, not
    // both.
    loginbtn = headerButton(CGRectMake(20, 146, 66, 30), "登录", UIColor::rgb255(0, 132, 255));
    loginbtn->addTarget(self(), &LeftMenuViewController::actionLogin, UIControlEventTouchUpInside);
    root->addSubview(loginbtn);
    registerbtn = headerButton(CGRectMake(94, 146, 66, 30), "注册", UIColor::rgb255(85, 179, 80));
    registerbtn->addTarget(self(), &LeftMenuViewController::actionRegister, UIControlEventTouchUpInside);
    root->addSubview(registerbtn);

    addRow(homebtn, "首页", "leftnav_home", kFirstRowY, &LeftMenuViewController::actionHome);
    addRow(rankingbtn, "排行榜", "leftnav_ranking", kFirstRowY + kRowHeight, &LeftMenuViewController::actionRanking);
    addRow(topupbtn, "充值", "leftnav_topup", kFirstRowY + 2 * kRowHeight, &LeftMenuViewController::actionTopUp);
    addRow(settingbtn, "设置", "leftnav_setting", kFirstRowY + 3 * kRowHeight, &LeftMenuViewController::actionSetting);
    // This row skips a step: the settings row ends at 389 and this one starts at 201 + 5 * 47 =
    // 436, leaving one row's height free between them.
    addRow(livingstarbtn, "节目中心", "leftnav_living", kFirstRowY + 5 * kRowHeight,
           &LeftMenuViewController::actionLivingStar);
}

// `row` is a reference to the menu's own member, which is filled here and keeps the button alive.
// That matters because selectRow later holds the tapped button as a bare pointer.
void LeftMenuViewController::addRow(std::shared_ptr<UIButton>& row, const std::string& title, const std::string& icon,
                                    CGFloat y, void (LeftMenuViewController::*action)(UIButton*))
{
    row = std::make_shared<UIButton>(CGRectMake(kRowX, y, kRowWidth, kRowHeight));
    row->setTitle(title, UIControlStateNormal);
    row->setTitleColor(UIColor::rgb255(200, 203, 210), UIControlStateNormal);
    // The white title and the background image below belong to the selected state, so selectRow
    // changes a row's look with setSelected alone.
    row->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
    row->titleLabel().setFont(UIFont::systemFontOfSize(16));
    row->setImage(UIImage::imageNamed(icon), UIControlStateNormal);
    row->setBackgroundImage(UIImage::imageNamed("leftnav_row_selected"), UIControlStateSelected);
    row->addTarget(self(), action, UIControlEventTouchUpInside);
    view()->addSubview(row);
}
