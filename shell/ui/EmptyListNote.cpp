#include "shell/ui/EmptyListNote.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"
#include "shell/ui/LMProgressHUD.h"

using namespace lumora;

namespace EmptyListNote {

namespace {

// Tag of the note in the list's superview.
constexpr int kNoteTag = 47001;
constexpr const char* kRevealSelector = "revealEmptyListNote";

} // namespace

std::shared_ptr<UIView> shownOver(UIView& list)
{
    UIView* host = list.superview();
    return host ? host->viewWithTag(kNoteTag) : nullptr;
}

void show(UIView& list, const std::string& text)
{
    UIView* host = list.superview();
    if (!host)
        return;
    auto note = std::dynamic_pointer_cast<UILabel>(shownOver(list));
    if (note)
        RunLoop::main().cancelPerforms(note.get(), kRevealSelector);
    if (text.empty()) {
        if (note)
            note->removeFromSuperview();
        return;
    }
    if (!note) {
        note = std::make_shared<UILabel>();
        note->setTag(kNoteTag);
        note->setFont(UIFont::systemFontOfSize(15));
        note->setTextColor(UIColor::rgb255(153, 153, 153));
        note->setBackgroundColor(UIColor::clearColor());
        note->setTextAlignment(NSTextAlignmentCenter);
        note->setNumberOfLines(0);
        note->setUserInteractionEnabled(false);
        host->addSubview(note);
    }
    const CGRect area = list.frame();
    note->setFrame(CGRectMake(area.origin.x + 20, area.origin.y + area.size.height / 3 - 30, area.size.width - 40, 60));
    note->setText(text);
    // The message telling the same text passes first: one of the two shows at a time.
    note->setHidden(true);
    RunLoop::main().performAfter<UILabel>(seconds(LMProgressHUD::kMessageSeconds), note, kRevealSelector,
                                          [](UILabel& shown) { shown.setHidden(false); });
}

} // namespace EmptyListNote
