/*
 * Provides what the board needs to show another user's messages or photo comments: pictures from
 * the bundle, a composer that reports back to this screen, and its own reading of a page. Closing
 * dismisses the screen and then passes on any added comment.
 */
#include "social/LeaveMsgViewController.h"

#include "platform/ui/UIScreen.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "social/ViewBackAlert.h"

using namespace lumora;

std::shared_ptr<UIImage> LeaveMsgViewController::picture(const std::string& name) const
{
    return BundleImage::pngFile(name);
}

std::shared_ptr<CommentComposer> LeaveMsgViewController::makeComposer()
{
    auto composer = ViewBackAlert::initWithFrame(UIScreen::mainScreen().bounds());
    composer->preView = std::static_pointer_cast<LeaveMsgViewController>(shared_from_this());
    return composer;
}

// A reply without a data.list array returns false and leaves arrayMeg and the count untouched.
bool LeaveMsgViewController::takePage(const std::string& reply, int* count, bool fresh)
{
    const auto answer = jsonParse(reply);
    const nlohmann::json* data = answer && answer->is_object() ? jsonObject(*answer, "data") : nullptr;
    const nlohmann::json* list = data ? jsonArray(*data, "list") : nullptr;
    if (!list)
        return false;
    m_tableView->hideAivLoadingView();
    *count = static_cast<int>(list->size());
    // A first page of 12 replaces 30 shown rows, an empty one keeps them, and a later page is
    // appended.
    if (fresh && !list->empty())
        arrayMeg.clear();
    arrayMeg.insert(arrayMeg.end(), list->begin(), list->end());
    return true;
}

void LeaveMsgViewController::actionBack(UIButton*)
{
    auto self = std::static_pointer_cast<LeaveMsgViewController>(shared_from_this());
    dismissViewControllerAnimated(true, [self] { self->tellOpenerOfComments(); });
}
