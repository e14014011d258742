#pragma once
#include "social/CommentComposer.h"

// The composer of another user's board and photo comments: its pictures read as png files of
// the resource bundle, and its opener told messageReloadData only when it answers it.
class ViewBackAlert : public CommentComposer {
    struct Key {
        explicit Key() = default;
    };

public:
    static std::shared_ptr<ViewBackAlert> initWithFrame(const lumora::CGRect& frame);
    ViewBackAlert(Key, const lumora::CGRect& frame) : CommentComposer(frame) {}

    // The opener (not kept alive by the composer), told messageReloadData after a send when it
    // answers it.
    std::weak_ptr<LoginRefresh> preView;

    // Undoes the keyboard shift and takes the focus from both fields.
    void resignFirst();

protected:
    std::shared_ptr<lumora::UIImage> picture(const std::string& name) const override;
    std::shared_ptr<lumora::UIImage> topBarPicture() const override;
    void tellSent() override;
    void leaveKeyboardForSend() override { resignFirst(); }
};
