/*
 * Drives the profile editor through its rows, the screens they open and the log-out button, and
 * checks the calls the service received, the shared user record and the user centre underneath.
 * Set-up logs in, opens the own centre on the drawer, slides the editor over it and waits for the
 * centre's first loads, so that later counts start from a known point. A test taps a row, fetches
 * the opened screen from the app delegate by its key, fills it in and submits. Replies come
 * asynchronously, so tests wait for a call or a changed value before checking what follows from
 * it.
 */
#include "account/ModifyDistrictViewController.h"
#include "account/ModifyInfoViewController.h"
#include "account/ModifyNicknameViewController.h"
#include "account/ModifySexViewController.h"
#include "account/ProfileRowCell.h"
#include "account/UserCenterViewController.h"
#include "home/LumoraViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITableView.h"
#include "social/UploadPicEditViewController.h"
#include "tests/account/ProfileScreensTest.h"
#include "tests/platform/ui/TestJpeg.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace lumora;

// The own centre on the drawer with the profile editor slid over it.
class ProfileEditorTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        ProfileScreensTest::SetUp();
        logIn();
        centre = std::dynamic_pointer_cast<UserCenterViewController>(app->showViewController("userCenterViewController"));
        drawer->setCenterViewController(centre);
        // The view is asked for before editOrfollow, a button of that view, is passed on.
        centre->view();
        centre->actionEdit(centre->editOrfollow.get());
        advance(1);
        // The edit action returns nothing, so the editor is looked up under its key. The cast
        // gives null for a missing entry as well as for one of another class, and the assert stops
        // both.
        editor = std::dynamic_pointer_cast<ModifyInfoViewController>(app->valueForKey("modifyInfoViewController"));
        ASSERT_TRUE(editor);
        // The centre fills itself, then again with the user record the left menu asks for.
        ASSERT_TRUE(waitForCall("MobileService.UserService.getUserInfo"));
        // One photo-list call belongs to each of the two fillings. Without this wait a late one
        // would be counted as a refresh by the tests that compare centreRefreshes().
        ASSERT_TRUE(waitForCall("MobileService.PhotoService.getPhotoList", 2));
    }
    // Taps a button of the action sheet shown over the editor.
    void chooseSource(const std::string& title)
    {
        auto sheet = uitest::findOfClass<UIActionSheet>(*editor->view());
        ASSERT_TRUE(sheet);
        advance(1);
        auto button = uitest::findByText(*sheet, title);
        ASSERT_TRUE(button);
        uitest::tap(*button);
        advance(1);
    }

    // Asks the editor for the row's cell directly instead of reading the drawn table, so a changed
    // user record shows without a reload. A row whose cell is of another class gives an empty
    // text, just like a row with an empty value.
    std::string rowValue(int row)
    {
        auto cell = std::dynamic_pointer_cast<ModifyAttrCell>(
            editor->tableViewCellForRowAtIndexPath(editor->m_tableView.get(), NSIndexPath::indexPathForRow(row, 0)));
        return cell ? cell->attrValueLabel->text() : "";
    }
    // Taps a row of the editor's first section.
    void tapRow(int row)
    {
        // The selection handler is called directly, so the row need not be laid out or visible.
        // The second that follows gives the opened screen time to slide in.
        editor->tableViewDidSelectRowAtIndexPath(editor->m_tableView.get(), NSIndexPath::indexPathForRow(row, 0));
        advance(1);
    }
    template <class T>
    std::shared_ptr<T> attributeEditor(const std::string& key)
    {
        return std::dynamic_pointer_cast<T>(app->valueForKey(key));
    }
    // A photo-list call stands for a refresh of the centre. The count includes the calls made
    // during set-up, so tests compare it with a value taken earlier and not with a fixed number.
    size_t centreRefreshes() const { return callsOf("MobileService.PhotoService.getPhotoList"); }

    // These pointers keep both screens alive after the app delegate has dropped them at log-out.
    std::shared_ptr<UserCenterViewController> centre;
    std::shared_ptr<ModifyInfoViewController> editor;
};

TEST_F(ProfileEditorTest, RowsShowTheCurrentUser)
{
    EXPECT_EQ(rowValue(1), "晚风听歌");
    EXPECT_EQ(rowValue(3), "上海");
    // Codes 2 and 3 are shown with the same text, so the row alone does not tell which code is
    // stored.
    struct Case {
        int sex;
        const char* shown;
    } cases[] = {{0, "保密"}, {1, "男"}, {2, "女"}, {3, "女"}};
    for (const Case& c : cases) {
        UserInfo::sharedInstance().sex = c.sex;
        EXPECT_EQ(rowValue(2), c.shown) << c.sex;
    }
    keepRender(*editor->view(), "profile-editor.png");
}

TEST_F(ProfileEditorTest, ANicknameSavedReachesTheServiceTheUserAndTheCentre)
{
    tapRow(1);
    auto nickname = attributeEditor<ModifyNicknameViewController>("modifyNicknameViewController");
    ASSERT_TRUE(nickname);
    EXPECT_EQ(nickname->view()->frame().origin.x, 0);
    // Taken after the nickname editor has opened and before the save, so that the differences
    // below come from the save and from leaving.
    const size_t refreshes = centreRefreshes();

    // Two blanks count as a nickname and are sent as typed, unlike a region, which is trimmed
    // first.
    nickname->nicknameTextField->setText("  ");
    nickname->actionSubmit(nullptr);
    ASSERT_TRUE(waitForCall("MobileService.UserService.setNickName"));
    EXPECT_EQ(argsOf("MobileService.UserService.setNickName").at(0), (nlohmann::json{{"nickName", "  "}}));
    // A call received is not yet a reply handled: the record changes only with the reply, so it
    // needs a wait of its own before the row is read.
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().nickName == "  "; }));
    EXPECT_EQ(rowValue(1), "  ");
    EXPECT_TRUE(editor->isupdated);
    EXPECT_TRUE(waitFor([&] { return centreRefreshes() == refreshes + 1; }));
    EXPECT_EQ(centre->userName->text(), "  ");
    advance(1);
    EXPECT_EQ(nickname->view()->superview(), nullptr);

    // Leaving the editor after a change refreshes the centre once more.
    editor->leftDrawerButtonPress(nullptr);
    // The save accounts for the first extra refresh, and leaving with isupdated set for the
    // second.
    EXPECT_TRUE(waitFor([&] { return centreRefreshes() == refreshes + 2; }));
}

TEST_F(ProfileEditorTest, LeavingWithoutAChangeRefreshesNothing)
{
    const size_t refreshes = centreRefreshes();
    editor->leftDrawerButtonPress(nullptr);
    advance(1);
    // Gives a refresh started by leaving the chance to reach the service. Compared at once, the
    // count could match only because the call was still on its way.
    settle();
    EXPECT_EQ(centreRefreshes(), refreshes);
}

TEST_F(ProfileEditorTest, AnEmptyNicknameIsRefusedAndNothingSent)
{
    tapRow(1);
    auto nickname = attributeEditor<ModifyNicknameViewController>("modifyNicknameViewController");
    nickname->nicknameTextField->setText("");
    nickname->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*nickname->view(), "请输入要修改的昵称！"));
    // The field takes the focus again, so the user can type straight after the refusal.
    EXPECT_TRUE(nickname->nicknameTextField->isFirstResponder());
    settle();
    EXPECT_EQ(callsOf("MobileService.UserService.setNickName"), 0u);
}

TEST_F(ProfileEditorTest, RegionsAreTrimmedAndLimited)
{
    tapRow(3);
    auto region = attributeEditor<ModifyDistrictViewController>("modifyDistrictViewController");
    ASSERT_TRUE(region);
    const std::string fifty(50, 'a');
    // The limit applies to the trimmed text. The first case trims to nothing. The second loses its
    // tab and blank but keeps 51 letters, one too many. The third has 26 letters and 25 Chinese
    // characters, again 51. The last trims to exactly 50 and is sent.
    struct Case {
        std::string typed;
        const char* refusal; // null: sent, trimmed
    } cases[] = {
        {" \t ", "请输入要修改的地区！"},
        {"\t" + fifty + "a ", "地区的有效字符长度为50"},
        {std::string(26, 'x') + "北京北京北京北京北京北京北京北京北京北京北京北京北", "地区的有效字符长度为50"},
        {" \t" + fifty + " ", nullptr},
    };
    // Counts the accepted cases, because waitForCall() counts calls from the start of the test and
    // must be told which one to wait for.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        region->districtTextField->setText(c.typed);
        region->actionSubmit(nullptr);
        if (c.refusal) {
            EXPECT_TRUE(shows(*region->view(), c.refusal));
            // Lets the message go before the next case. The second and third cases expect the same
            // text, so one left over from the second would satisfy the third.
            advance(3);
            continue;
        }
        ASSERT_TRUE(waitForCall("MobileService.UserService.setUserInfo", ++sent));
        EXPECT_EQ(argsOf("MobileService.UserService.setUserInfo").back(), (nlohmann::json{{"data", {{"location", fifty}}}}));
        EXPECT_TRUE(waitFor([&] { return UserInfo::sharedInstance().location == fifty; }));
    }
}

TEST_F(ProfileEditorTest, TheRegionEditorLeavesTheDrawerAsTheCentreSetIt)
{
    tapRow(3);
    auto region = attributeEditor<ModifyDistrictViewController>("modifyDistrictViewController");
    region->districtTextField->setText("杭州");
    region->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().location == "杭州"; }));
    advance(1);
    // The profile editor is still shown: the drawer stays without its menu until it leaves.
    EXPECT_EQ(drawer->leftDrawerViewController(), nullptr);
    // The width is still the one the base set-up gave the drawer, so closing the region editor
    // changed neither the menu nor its width.
    EXPECT_EQ(drawer->maximumLeftDrawerWidth(), 180);
    editor->leftDrawerButtonPress(nullptr);
    advance(1);
    EXPECT_EQ(drawer->leftDrawerViewController(), menu);
}

TEST_F(ProfileEditorTest, TheSexEditorChoosesTheCurrentSexAndSendsTheChosenCode)
{
    // Code 3 has no row of its own in the sex editor: it selects row 2, which sends code 0.
    // Submitting without a new choice therefore turns 3 into 0.
    UserInfo::sharedInstance().sex = 3;
    tapRow(2);
    auto sex = attributeEditor<ModifySexViewController>("modifySexViewController");
    ASSERT_TRUE(sex);
    EXPECT_EQ(sex->lastIndexPath.row, 2); // "保密"
    keepRender(*sex->view(), "sex-editor.png");
    sex->actionOpt(); // unchanged: the current choice is sent anyway
    ASSERT_TRUE(waitForCall("MobileService.UserService.setUserInfo"));
    EXPECT_EQ(argsOf("MobileService.UserService.setUserInfo").at(0), (nlohmann::json{{"data", {{"sex", "0"}}}}));
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().sex == 0; }));

    tapRow(2);
    // Row numbers are not sex codes: row 0 is 男 and sends 1, while row 2 is 保密 and sends 0.
    sex->tableViewDidSelectRowAtIndexPath(sex->m_tableView.get(), NSIndexPath::indexPathForRow(0, 0));
    sex->actionOpt();
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().sex == 1; }));
    EXPECT_EQ(rowValue(2), "男");
}

TEST_F(ProfileEditorTest, ANicknameEditorPresentedAloneClosesItselfAfterASave)
{
    auto nickname = std::make_shared<ModifyNicknameViewController>();
    // With this flag set the editor dismisses itself from whoever presented it once the save
    // succeeds. The save also clears the flag, as checked below, so it holds for one save.
    nickname->isRemoveFromSuperview = true;
    drawer->presentViewController(nickname, true);
    advance(1);
    nickname->nicknameTextField->setText("任务昵称");
    nickname->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedInstance().nickName == "任务昵称"; }));
    advance(1);
    EXPECT_EQ(drawer->presentedViewController(), nullptr);
    EXPECT_FALSE(nickname->isRemoveFromSuperview);
    EXPECT_FALSE(editor->isupdated); // no profile editor was told
}

TEST_F(ProfileEditorTest, AFailedSaveKeepsTheEditorAndTheOldValue)
{
    // The reply's errorcode carries the text shown to the user. It is set before the submit so
    // that the save meets it.
    service.setReply("MobileService.UserService.setNickName", {{"status", 5}, {"errorcode", "昵称已被占用"}});
    tapRow(1);
    auto nickname = attributeEditor<ModifyNicknameViewController>("modifyNicknameViewController");
    nickname->nicknameTextField->setText("新名字");
    nickname->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*nickname->view(), "昵称已被占用"); }));
    EXPECT_EQ(UserInfo::sharedInstance().nickName, "晚风听歌");
    // The editor stays in place, so the name can be changed and submitted again.
    EXPECT_NE(nickname->view()->superview(), nullptr);
}

TEST_F(ProfileEditorTest, APickedPictureBecomesTheAvatar)
{
    const auto folder = AppFolders::home() / "Pictures";
    std::filesystem::create_directories(folder);
    // The picture is stored 16 wide and 8 high. Turned upright by a quarter it is 8 wide, which is
    // what the pixelWidth() check below relies on.
    const auto jpeg = redLeftBlueRightJpeg(16, 8, 6);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the picker looks into the folder.
    std::ofstream(folder / "me.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    UIImagePickerController::setPhotoLibraryFolder(folder);

    tapRow(0);
    chooseSource("从手机相册选择");
    // The centre presents the picker, not the editor that was tapped, so both this screen and the
    // upload screen after it are looked up there.
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(centre->presentedViewController());
    ASSERT_TRUE(picker);
    uitest::tap(*picker->view()->viewWithTag(100));
    advance(1);
    RunLoop::main().runPending();
    auto upload = std::dynamic_pointer_cast<UploadPicEditViewController>(centre->presentedViewController());
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->image()->pixelWidth(), 8); // turned upright
    EXPECT_EQ(upload->sourcetype(), 0);

    // This only raises the question; the picture is sent after the confirm button is tapped.
    upload->upload(nullptr);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "确定修改头像?");
    advance(1);
    uitest::tap(*uitest::findByText(*alerts[0], "确定"));
    ASSERT_TRUE(waitFor([&] { return centre->presentedViewController() == nullptr; }));
    // Copied once, so that the iterator found below stays valid. Other editors call setUserInfo
    // too, so the upload is recognised by its file part and not by its method.
    const auto requests = service.requests();
    auto uploaded = std::find_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) { return r.files.count("userLogoInfo"); });
    ASSERT_NE(uploaded, requests.end());
    EXPECT_EQ(fieldValue(uploaded->fields, "mtd"), "MobileService.UserService.setUserInfo");
    EXPECT_EQ(UserInfo::sharedInstance().userPhoto, service.webRoot() + "img/avatar/10001-1.png")
        << "the user's record read again carries the new avatar";
}

TEST_F(ProfileEditorTest, WithoutACameraTakingAPhotoSaysSo)
{
    tapRow(0);
    chooseSource("拍照");
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没摄像头可用");
    EXPECT_EQ(centre->presentedViewController(), nullptr);
}

TEST_F(ProfileEditorTest, LoggingOutEmptiesTheStoredAccountAndGoesHome)
{
    // Stores an account as a login would leave it, so that the checks below can see it being
    // emptied.
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(std::string("lumora_demo"), LeftMenuViewController::kLoginNameKey);
    defaults.setBool(true, LeftMenuViewController::kIsLoginKey);
    auto logout = std::dynamic_pointer_cast<ButtonCell>(
        editor->tableViewCellForRowAtIndexPath(editor->m_tableView.get(), NSIndexPath::indexPathForRow(0, 1)));
    ASSERT_TRUE(logout);
    // Moves the home screen to its search page first. Otherwise the check for tab 0 could pass
    // without the log-out doing anything.
    auto home = std::dynamic_pointer_cast<LumoraViewController>(app->showViewController("lumoraViewController"));
    home->view();
    home->actionSearchPage(home->searchBtn.get());
    logout->actionOpt(logout->optBtn.get());
    // Checked without waiting: the local log-out does not depend on the service's answer, and the
    // logout call is waited for only at the end.
    EXPECT_FALSE(UserInfo::sharedInstance().isLogin);
    // The keys stay in the defaults with empty strings. A removed key would give an empty
    // optional, which is not equal to an optional holding "".
    EXPECT_EQ(defaults.stringForKey(LeftMenuViewController::kLoginNameKey), std::optional<std::string>(""));
    EXPECT_EQ(defaults.stringForKey(LeftMenuViewController::kLoginPasswordKey), std::optional<std::string>(""));
    EXPECT_FALSE(defaults.boolForKey(LeftMenuViewController::kIsLoginKey));
    EXPECT_FALSE(menu->loginbtn->isHidden());
    advance(1);
    EXPECT_EQ(app->valueForKey("userCenterViewController"), nullptr);
    EXPECT_EQ(app->valueForKey("modifyInfoViewController"), nullptr);
    EXPECT_EQ(home->curSelIndex, 0) << "the log-out goes back to the home tab";
    EXPECT_TRUE(waitForCall("MobileService.UserService.logout"));
}

} // namespace
