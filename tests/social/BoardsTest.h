#pragma once
// The message boards, their composers and the photo report on the window of a running
// application, with the service on the stand-in.
#include "tests/account/ProfileScreensTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UITableView.h"
#include "social/CommentComposer.h"
#include "social/PhotoCommentRefresh.h"
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/MessageBoardDesk.h"

#include <memory>
#include <string>

class BoardsTest : public ProfileScreensTest {
protected:
    static constexpr const char* kOtherUser = "20001"; // the live star, another user for the demo user

    lumora::MessageBoardDesk& desk() { return service.boards(); }

    // Waits for the composer's first captcha picture, then types the code image.php issued for
    // its type: until this composer's picture is drawn, the last code may be an earlier one's.
    void copyCaptcha(CommentComposer& composer)
    {
        advance(CommentComposer::kFirstCaptchaDelay);
        ASSERT_TRUE(waitFor([&] { return composer.codeimg->imageForState(lumora::UIControlStateNormal) != nullptr; }));
        composer.codetext->setText(service.accounts().issuedCaptcha(composer.captchaType()));
    }
    // The composer on screen, if any.
    std::shared_ptr<CommentComposer> composerShown()
    {
        return lumora::uitest::findOfClass<CommentComposer>(*app->window);
    }
    static int rows(lumora::UITableView& table) { return table.numberOfRowsInSection(0); }
};

// A gallery that opened a photo's comments.
class FakeGallery : public lumora::UIViewController, public PhotoCommentRefresh {
public:
    int refreshed = 0;
    void refreshPhotoComment() override { ++refreshed; }
};
