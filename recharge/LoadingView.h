#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "service/ServiceAssumptions.h"

#include <memory>
#include <string>

// The shell's wait-panel helpers already own the global name LoadingView, so the recharge
// screens' paying overlay lives in a namespace of its own.
namespace recharge {

class LoadingViewDelegate {
public:
    virtual ~LoadingViewDelegate() = default;
    // The overlay closed by a touch or by the end of its countdown; the seconds that were left.
    virtual void actionHideAlertView(const std::string& secondsLeft) {}
};

// The full-screen paying overlay: two turning triangles, a star and a tip text, with an optional
// countdown of kCountdownSeconds shown after the text.
class LoadingView : public lumora::UIView {
public:
    // As long as a card's order is polled: the ledger counts on it.
    static constexpr int kCountdownSeconds = int(service_assumptions::kCardPollsFor.count());
    static constexpr double kStepSeconds = 0.05;

    // Builds the overlay over the whole screen, whatever frame is asked for, and starts its
    // one-second tick; it is not on screen until show().
    static std::shared_ptr<LoadingView> init();
    static std::shared_ptr<LoadingView> initWithFrame(const lumora::CGRect&) { return init(); }
    // Use init(): the overlay's parts are built once it is owned.
    explicit LoadingView(const lumora::CGRect& frame);

    // Starts the turning and puts the overlay over the key window's top-most view; nothing is
    // shown when the key window has no subview.
    void show();
    // Stops the countdown, fades out and removes the overlay 0.3 s later. Only the first close
    // counts.
    void hideAlertView();
    // The one-second tick.
    void changeText();

    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void willMoveToSuperview(lumora::UIView* newSuperview) override;

    std::shared_ptr<lumora::UILabel> tiplabel;
    std::string tiplabeltext;
    bool isTimer = false;
    bool touchRemove = false;
    std::weak_ptr<LoadingViewDelegate> delegate;

    int count() const { return m_count; }
    int timerCount() const { return m_timerCount; }
    const std::shared_ptr<lumora::UIView>& bgView() const { return m_bgView; }
    const std::shared_ptr<lumora::UIImageView>& triangle1() const { return m_triangle1; }
    const std::shared_ptr<lumora::UIImageView>& triangle2() const { return m_triangle2; }
    bool isTicking() const { return m_timer && m_timer->isValid(); }

private:
    void build();
    void clockwiseAnimationStep();
    void clockwiseRotationStopped();
    // The touch path: the delegate hears the seconds left, then the overlay closes.
    void closeByUser();
    void showCountdown();

    std::shared_ptr<lumora::UIView> m_bgView;
    std::shared_ptr<lumora::UIImageView> m_triangle1;
    std::shared_ptr<lumora::UIImageView> m_triangle2;
    std::shared_ptr<lumora::Timer> m_timer;
    int m_count = 0;
    int m_timerCount = kCountdownSeconds;
    bool m_closing = false;
};

} // namespace recharge
