#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "shell/ui/EmojiBoardViewDelegate.h"
#include "platform/ui/UIPageControl.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// An emoji table: emoji numbers as decimal texts ("1", "2", ...) to their codes ("[...]").
using EmojiDictionary = std::map<std::string, std::string>;

// The keyboard of emojis, and the two emoji tables of the bundle with their images. Each table
// is read once per process; a missing or damaged file gives an empty table, so that the board
// shows one empty page and every code stays plain text.
// The board has pages of the normal emojis and, for VIP users, buttons that switch to the VIP
// emojis (whose pages are made on the first switch), and a send button. Main thread only.
class EmojiBoardView : public lumora::UIView, public lumora::UIScrollViewDelegate {
public:
    // Emoji buttons are tagged from this number on (the first emoji has 1325).
    static constexpr int kEmojiTagBase = 1324;
    // The bundle folder of the boards' pictures and tables.
    static constexpr const char* kFolder = "VARuz_ADA_Vavazu.bundle/EmojiSource/";
    static constexpr double kPagesHeight = 161;

    static std::shared_ptr<EmojiBoardView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the board

    std::shared_ptr<EmojiBoardViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<EmojiBoardViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int selectedType() const { return m_selectedType; }
    void setSelectedType(int type);
    void switchEmojiTypeWithType(int type);
    void clickEmojiType(lumora::UIButton* sender);
    void emojiBtnClicked(lumora::UIButton* sender);
    void backEmoji(lumora::UIButton* sender);
    void clickSendEmoji(lumora::UIButton* sender);
    // Only the normal board stays reachable.
    void hideOptionBtns();
    void layoutScrollView(lumora::UIScrollView& scrollView, int itemsCount, int emojiType);
    void scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView) override;
    // A drag that ends without gliding on ends the scroll there.
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;
    void pageChange(lumora::UIPageControl* sender);

    lumora::UIView* containView() const { return _containView.get(); }
    lumora::UIScrollView* emojiScrollView() const { return _emojiScrollView.get(); }
    lumora::UIScrollView* emojiVipScrollView() const { return _emojiVipScrollView.get(); }
    lumora::UIPageControl* emojiPageControl() const { return _emojiPageControl.get(); }
    lumora::UIPageControl* vipPageControl() const { return _vipPageControl.get(); }
    lumora::UIButton* normalBtn() const { return _normalBtn.get(); }
    lumora::UIButton* vipBtn() const { return _vipBtn.get(); }

    static const EmojiDictionary& getNomalEmojiDictionary();
    static const EmojiDictionary& getVipEmojiDictionary();
    // The image of a code: the normal table's emoji when it holds the code, else the VIP one's.
    static std::optional<std::string> EmojiImageNameFromCoder(const std::string& code);
    // The bundle image of the emoji with that number on the board of the type (0 normal, 1 VIP).
    static std::string emojiImageName(const std::string& number, int emojiType);
    // A table file of the bundle's emoji folder (a property-list dictionary); entries that are
    // not texts are left out.
    static EmojiDictionary readEmojiDictionary(const std::string& resource);

    // Pages of 7 x 4 slots of 28 points: 27 emojis and a delete key in the last slot; a delete key
    // also follows the last emoji. At least one page.
    struct Slot {
        lumora::CGRect frame;
        int emojiIndex; // from 0; kDeleteKey for a delete key
    };
    static constexpr int kDeleteKey = -1;
    static constexpr int kEmojisPerPage = 27;
    static int pageCount(int itemsCount);
    static std::vector<Slot> slots(int itemsCount, lumora::CGSize page);

private:
    void build();
    std::shared_ptr<lumora::UIScrollView> makePages(int itemsCount, int emojiType);
    std::shared_ptr<lumora::UIPageControl> makePageControl(int pages);
    std::shared_ptr<lumora::UIButton> makeButton(const lumora::CGRect& frame, const std::string& image,
                                                 unsigned imageState, const std::string& secondImage,
                                                 void (EmojiBoardView::*action)(lumora::UIButton*));
    lumora::UIScrollView* shownPages() const;
    lumora::UIPageControl* shownPageControl() const;

    std::weak_ptr<EmojiBoardViewDelegate> m_delegate;
    int m_selectedType = 0;
    std::shared_ptr<lumora::UIView> _containView;
    std::shared_ptr<lumora::UIScrollView> _emojiScrollView;
    std::shared_ptr<lumora::UIScrollView> _emojiVipScrollView;
    std::shared_ptr<lumora::UIPageControl> _emojiPageControl;
    std::shared_ptr<lumora::UIPageControl> _vipPageControl;
    std::shared_ptr<lumora::UIButton> _normalBtn;
    std::shared_ptr<lumora::UIButton> _vipBtn;
};
