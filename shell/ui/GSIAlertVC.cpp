/*
 * Lays out a fixed-size card with a question and three answer buttons, and posts one answer number
 * to the survey service. A tap and a change of the observed "closed" value both end in answerOnce,
 * where m_answered lets the first through and drops the rest. The button tags carry the answer
 * from setup to tap.
 */
#include "shell/ui/GSIAlertVC.h"

#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "shell/ui/ImageContext.h"
#include "shell/ui/LaunchCount.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UILabel.h"

#include <cairo.h>

#include <utility>

using namespace lumora;

namespace {

// The order must match the Answer values, since an index becomes a tag and the tag becomes the
// number sent.
constexpr const char* kAnswers[] = {"满意", "不满意", "不回答"};

} // namespace

void GSIAlertVC::loadView()
{
    setView(std::make_shared<UIView>(CGRectMake(0, 0, kWidth, kHeight)));
}

void GSIAlertVC::viewDidLoad()
{
    setupMainView();
}

void GSIAlertVC::setupMainView()
{
    auto card = view();
    card->setFrame(CGRectMake(0, 0, kWidth, kHeight));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer().setCornerRadius(5);
    card->layer().setMasksToBounds(true);
    const CGFloat width = card->frame().size.width;

    auto question = std::make_shared<UILabel>(CGRectMake(0, 0, width, kQuestionHeight));
    question->setTextAlignment(NSTextAlignmentCenter);
    question->setBackgroundColor(UIColor::clearColor());
    question->setFont(UIFont::systemFontOfSize(18));
    question->setTextColor(UIColor::rgb255(85, 179, 80));
    question->setText("您对哈凡璐摩满意吗？");
    card->addSubview(question);

    for (int i = 0; i < 3; ++i) {
        // The lines lie at 57, 100 and 143. Each button starts 0.5 below its line, so the last
        // ends at 186.5 and the card's mask cuts off the half point beyond 186.
        auto line = std::make_shared<UIView>(CGRectMake(0, kQuestionHeight + kAnswerHeight * i, width, 0.5));
        line->setBackgroundColor(UIColor::rgb255(204, 204, 204));
        card->addSubview(line);
        auto button = buttonWithOriginPoint(CGPointMake(0, line->frame().maxY()), kAnswers[i],
                                            &GSIAlertVC::actionForButton);
        button->setTag(kFirstAnswerTag + i);
        card->addSubview(button);
    }
}

std::shared_ptr<UIButton> GSIAlertVC::buttonWithOriginPoint(CGPoint origin, const std::string& text, Action action)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle(text, UIControlStateNormal);
    button->setTitleColor(UIColor::rgb255(51, 51, 51), UIControlStateNormal);
    button->setBackgroundImage(createImageWithColor(UIColor::rgb255(242, 246, 245)), UIControlStateHighlighted);
    button->setBackgroundColor(UIColor::clearColor());
    button->setFrame(CGRectMake(origin.x, origin.y, view()->frame().size.width, kAnswerHeight));
    // shared_from_this needs a controller already owned by a shared_ptr, so buttons cannot be made
    // in a constructor.
    button->addTarget(std::static_pointer_cast<GSIAlertVC>(shared_from_this()), action, UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<UIImage> GSIAlertVC::createImageWithColor(UIColor color)
{
    return drawImageInContext(CGSizeMake(1, 1), 1, 1, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
        cairo_paint(cr);
    });
}

void GSIAlertVC::actionForButton(UIButton* button)
{
    // Leaves before closeBlock too, so a repeated tap does not close the pop-up again.
    if (m_answered)
        return;
    // Tag 900 gives 1, 901 gives 2 and 902 gives 3.
    answerOnce(button->tag() - (kFirstAnswerTag - 1));
    if (closeBlock)
        closeBlock();
}

void GSIAlertVC::answerOnce(int answer)
{
    // The flag is set before the upload, and so before closeBlock: a "closed" change that the
    // block causes finds it set and sends nothing.
    if (std::exchange(m_answered, true))
        return;
    uploadSatisfaction(answer);
}

void GSIAlertVC::uploadSatisfaction(int answer)
{
    if (answer < 0)
        answer = NoAnswer;
    const Parameters form = {
        {"id", ClientConfig::surveyId()},
        {"data[795]", std::to_string(answer)},
        {"data[796]", Bundle::shortVersionString()},
    };
    AppHttpRequest::getRequestBaseUrl(this, ClientConfig::surveyWebRoot(), "default/save", form, {}, {});
}

void GSIAlertVC::observeValueForKeyPath(const std::string& keyPath, KeyValueObservable*, const Notification& change)
{
    if (keyPath != "closed" || m_answered)
        return;
    auto& defaults = UserDefaults::standardUserDefaults();
    LaunchCount::increase(defaults);
    defaults.synchronize();
    // Only a value that is present and true posts NoAnswer.
    if (const bool* closed = change.info<bool>("new"); closed && *closed)
        answerOnce(NoAnswer);
}
