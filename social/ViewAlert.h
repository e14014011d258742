#pragma once
#include "social/CommentComposer.h"

// The composer of the own board and photo comments: its pictures by name from the bundle's top
// level, and its opener always told messageReloadData after a send.
class ViewAlert : public CommentComposer {
    struct Key {
        explicit Key() = default;
    };

public:
    static std::shared_ptr<ViewAlert> initWithFrame(const lumora::CGRect& frame);
    ViewAlert(Key, const lumora::CGRect& frame) : CommentComposer(frame) {}

    // Told messageReloadData after a successful send (not kept alive by the composer).
    std::weak_ptr<LoginRefresh> messageReloadDelegate;

protected:
    std::shared_ptr<lumora::UIImage> picture(const std::string& name) const override;
    std::shared_ptr<lumora::UIImage> topBarPicture() const override;
    void tellSent() override;
    // The fields give up the focus; the keyboard shift stays.
    void leaveKeyboardForSend() override { resignFields(); }
};
