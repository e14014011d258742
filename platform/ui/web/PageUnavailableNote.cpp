/*
 * Covers a host view with a white note carrying centred grey text, and runs a callback when the
 * note is tapped. The show function builds the note, its label and its tap recognizer, then adds
 * it to the host; layoutSubviews places the label again from the note's current bounds.
 */
#include "platform/ui/web/PageUnavailableNote.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

namespace lumora {

std::shared_ptr<PageUnavailableNote> PageUnavailableNote::show(UIView& host, const std::string& text,
                                                               std::function<void()> tryAgain)
{
    auto note = std::make_shared<PageUnavailableNote>(host.bounds());
    note->setBackgroundColor(UIColor::whiteColor());
    note->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    note->setClipsToBounds(true);
    note->m_tryAgain = std::move(tryAgain);
    note->m_text = std::make_shared<UILabel>();
    note->m_text->setFont(UIFont::systemFontOfSize(15));
    note->m_text->setTextColor(UIColor::rgb255(153, 153, 153));
    note->m_text->setBackgroundColor(UIColor::clearColor());
    note->m_text->setTextAlignment(NSTextAlignmentCenter);
    // Zero sets no limit on the number of lines, so a long text wraps.
    note->m_text->setNumberOfLines(0);
    note->m_text->setText(text);
    note->addSubview(note->m_text);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(note, &PageUnavailableNote::tapped);
    note->addGestureRecognizer(tap);
    host.addSubview(note);
    note->layoutSubviews();
    return note;
}

// Over the upper middle, as the notes over lists and pages elsewhere.
void PageUnavailableNote::layoutSubviews()
{
    const CGSize size = bounds().size;
    const CGFloat height = 60;
    // Centres the 60-point label a third of the way down: a height of 480 gives top 130, middle
    // 160. Below 90 the top stays at 0.
    const CGFloat top = std::max<CGFloat>(0, std::min(size.height - height, size.height / 3 - 30));
    m_text->setFrame(CGRectMake(20, top, std::max<CGFloat>(0, size.width - 40), height));
}

// The call may take the note away: it runs on a copy.
void PageUnavailableNote::tapped()
{
    // An empty function makes the tap do nothing.
    if (auto tryAgain = m_tryAgain)
        tryAgain();
}

} // namespace lumora
