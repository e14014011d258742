#include "shell/ui/EmptyListNote.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/QuiltView.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "shell/ui/LMProgressHUD.h"

#include <algorithm>

using namespace lumora;

namespace EmptyListNote {

namespace {

constexpr const char* kRevealSelector = "revealEmptyListNote";
constexpr CGFloat kLineHeight = 22;

// What a note knows of the list it is shown over, so that lists sharing a superview each keep
// their own note.
class NoteOf {
public:
    explicit NoteOf(UIView& list) : m_list(list.weak_from_this()) {}
    virtual ~NoteOf() = default;
    bool isOver(const UIView& list) const { return m_list.lock().get() == &list; }

private:
    std::weak_ptr<UIView> m_list;
};

// The note of a list that has nothing to show: its text alone.
class TextNote : public UILabel, public NoteOf {
public:
    explicit TextNote(UIView& list) : NoteOf(list) {}
};

void styleNoteLabel(UILabel& label, const std::string& text, CGFloat size, UIColor colour)
{
    label.setFont(UIFont::systemFontOfSize(size));
    label.setTextColor(colour);
    label.setBackgroundColor(UIColor::clearColor());
    label.setTextAlignment(NSTextAlignmentCenter);
    label.setNumberOfLines(0);
    label.setText(text);
}

std::shared_ptr<UILabel> noteLabel(const std::string& text, CGFloat size, UIColor colour)
{
    auto label = std::make_shared<UILabel>();
    styleNoteLabel(*label, text, size, colour);
    return label;
}

// The grey text that a note says, which a touch goes through.
void styleTextNote(UILabel& note, const std::string& text)
{
    styleNoteLabel(note, text, 15, UIColor::rgb255(153, 153, 153));
    note.setUserInteractionEnabled(false);
}

// A note `height` high over the upper middle of `area`.
CGRect upperMiddle(CGRect area, CGFloat height)
{
    const CGFloat top = std::max(area.origin.y, area.origin.y + area.size.height / 3 - 30);
    return CGRectMake(area.origin.x + 20, top, area.size.width - 40, height);
}

// The note of a list whose page could not be had: why, and below it how to try again; a tap
// anywhere on it tries again.
class FailureNote : public UIView, public NoteOf {
public:
    FailureNote(UIView& list, const std::string& failure, std::function<void()> retry)
        : NoteOf(list)
        , m_retry(std::move(retry))
    {
        setBackgroundColor(UIColor::clearColor());
        m_failure = noteLabel(failure, 15, UIColor::rgb255(153, 153, 153));
        addSubview(m_failure);
        m_tryAgain = noteLabel(kTryAgainText, 14, UIColor::rgb255(255, 150, 0));
        addSubview(m_tryAgain);
    }
    void layoutSubviews() override
    {
        const CGFloat width = bounds().size.width;
        const CGFloat height = m_failure->sizeThatFits(CGSizeMake(width, 1000)).height;
        m_failure->setFrame(CGRectMake(0, 0, width, height));
        m_tryAgain->setFrame(CGRectMake(0, height + 8, width, kLineHeight));
    }
    void tapped()
    {
        // The call takes the note away: it runs on a copy.
        if (auto retry = m_retry)
            retry();
    }

private:
    std::shared_ptr<UILabel> m_failure;
    std::shared_ptr<UILabel> m_tryAgain;
    std::function<void()> m_retry;
};

// The note over `list` in `view` or below it, or null.
std::shared_ptr<UIView> noteIn(UIView& view, const UIView& list)
{
    if (auto* note = dynamic_cast<NoteOf*>(&view); note && note->isOver(list))
        return view.shared_from_this();
    for (const auto& child : view.subviews())
        if (auto found = noteIn(*child, list))
            return found;
    return nullptr;
}

// The scroll view that a finger pulls down: the list, or the first one in it.
UIScrollView* scrollerOf(UIView& list)
{
    if (auto* scroller = dynamic_cast<UIScrollView*>(&list))
        return scroller;
    for (const auto& view : list.subviews())
        if (auto* scroller = dynamic_cast<UIScrollView*>(view.get()))
            return scroller;
    return nullptr;
}

// The header shown above the rows of the list's scroll view, or null.
UIView* headerOf(UIView& list)
{
    UIScrollView* scroller = scrollerOf(list);
    UIView* header = nullptr;
    if (auto* table = dynamic_cast<UITableView*>(scroller))
        header = table->tableHeaderView().get();
    else if (auto* quilt = dynamic_cast<QuiltView*>(scroller))
        header = quilt->headerView().get();
    return header && !header->isHidden() && header->superview() ? header : nullptr;
}

// The part of `area` (in `host`) below the list's header.
CGRect belowHeader(UIView& list, UIView& host, CGRect area)
{
    UIView* header = headerOf(list);
    if (!header)
        return area;
    const CGFloat top = std::max(area.origin.y, header->convertRectToView(header->bounds(), &host).maxY());
    return CGRectMake(area.origin.x, top, area.size.width, std::max<CGFloat>(0, area.maxY() - top));
}

// Puts `note` in `host` over the upper middle of `area`, below the list's header, in place of
// the note shown over `list`, hidden while the message telling the same passes (when one was
// `told`): one of the two shows at a time.
void place(UIView& list, UIView& host, CGRect area, const std::shared_ptr<UIView>& note, CGFloat height,
           bool told = true)
{
    if (!list.superview())
        return;
    if (auto shown = shownOver(list)) {
        RunLoop::main().cancelPerforms(shown.get(), kRevealSelector);
        shown->removeFromSuperview();
    }
    if (!note)
        return;
    area = belowHeader(list, host, area);
    note->setFrame(upperMiddle(area, height));
    host.addSubview(note);
    if (!told)
        return;
    note->setHidden(true);
    RunLoop::main().performAfter<UIView>(seconds(LMProgressHUD::kMessageSeconds), note, kRevealSelector,
                                         [](UIView& shown) { shown.setHidden(false); });
}

} // namespace

std::shared_ptr<UIView> shownOver(UIView& list)
{
    UIView* host = list.superview();
    return host ? noteIn(*host, list) : nullptr;
}

void show(UIView& list, const std::string& text)
{
    UIView* host = list.superview();
    if (!host)
        return;
    std::shared_ptr<UILabel> note;
    if (!text.empty()) {
        note = std::make_shared<TextNote>(list);
        styleTextNote(*note, text);
    }
    place(list, *host, list.frame(), note, 60);
}

void showLasting(UIView& host, CGRect area, const std::string& text)
{
    auto note = std::make_shared<UILabel>();
    styleTextNote(*note, text);
    note->setFrame(upperMiddle(area, 60));
    host.addSubview(note);
}

void showFailure(UIView& list, const std::string& failure, std::function<void()> retry, bool told)
{
    auto note = std::make_shared<FailureNote>(list, failure, std::move(retry));
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(note, &FailureNote::tapped);
    note->addGestureRecognizer(tap);
    // Inside the scroll view: a finger that starts on the note and moves pulls the list down.
    UIScrollView* scroller = scrollerOf(list);
    if (scroller)
        place(list, *scroller, CGRect{{0, 0}, scroller->bounds().size}, note, 100, told);
    else if (UIView* host = list.superview())
        place(list, *host, list.frame(), note, 100, told);
}

} // namespace EmptyListNote
