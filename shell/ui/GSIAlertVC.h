#pragma once
#include "shell/ui/KeyValueObserver.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

// The satisfaction card: a question and three answers. An answer goes to the survey service;
// closing the pop-up without one counts as "不回答".
class GSIAlertVC : public lumora::UIViewController, public KeyValueObserver {
public:
    // The card's size, and where the answers start and how tall each is.
    static constexpr lumora::CGFloat kWidth = 230;
    static constexpr lumora::CGFloat kHeight = 186;
    static constexpr lumora::CGFloat kQuestionHeight = 57;
    static constexpr lumora::CGFloat kAnswerHeight = 43;
    static constexpr int kFirstAnswerTag = 900;
    // The answer numbers the survey service knows.
    enum Answer { Satisfied = 1, Unsatisfied = 2, NoAnswer = 3 };

    // Runs after an answer was sent.
    std::function<void()> closeBlock;

    void loadView() override;
    void viewDidLoad() override;
    void setupMainView();
    using Action = void (GSIAlertVC::*)(lumora::UIButton*);
    std::shared_ptr<lumora::UIButton> buttonWithOriginPoint(lumora::CGPoint origin, const std::string& text,
                                                            Action action);
    static std::shared_ptr<lumora::UIImage> createImageWithColor(lumora::UIColor color);
    void actionForButton(lumora::UIButton* button);
    // Posts the answer (a negative one counts as no answer); the outcome is not looked at.
    void uploadSatisfaction(int answer);
    // The pop-up was closed by a tap outside: one more launch is counted and no answer is sent.
    void observeValueForKeyPath(const std::string& keyPath, lumora::KeyValueObservable* object,
                                const lumora::Notification& change) override;

private:
    // Posts the user's one answer: a second tap or a close after an answer sends nothing.
    void answerOnce(int answer);

    bool m_answered = false;
};
