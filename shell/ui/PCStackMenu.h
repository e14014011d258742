#pragma once
#include "platform/ui/StackMenuItemView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A pop-up menu that fans a stack of cards out from a start point over a dimmed full-screen
// window. A touch that ends on a card picks it and reports its index; a touch elsewhere closes
// the menu. The menu lives in its window until it has closed, and once closing it ignores
// touches, so a second tap can neither pick again nor cut the chosen card's animation short.
//
// The direction (0 to 4) chooses whether the cards step down or up, which way each turns and
// about which side of the screen; 1 and 4 anchor title cards to the left edge.
class PCStackMenu : public lumora::UIView {
    struct Key {};

public:
    using SelectBlock = std::function<void(int index)>;
    using Images = std::vector<std::shared_ptr<lumora::UIImage>>;
    using Item = lumora::StackMenuItemView;

    explicit PCStackMenu(Key);

    // Cards of a title and an image; `start` is in `view`'s coordinates (null: the screen).
    static std::shared_ptr<PCStackMenu> makeWithTitles(const std::vector<std::string>& titles, const Images& images,
                                                       lumora::CGPoint start, const lumora::UIView* view,
                                                       lumora::CGFloat itemHeight, int direction);
    // Cards of a left and a right image, with a close image at the bottom right.
    static std::shared_ptr<PCStackMenu> makeWithImages(const Images& leftImages, const Images& rightImages,
                                                       lumora::CGPoint start, const lumora::UIView* view,
                                                       lumora::CGFloat itemHeight, int direction);
    static std::shared_ptr<PCStackMenu> showStackMenu(const std::vector<std::string>& titles, const Images& images,
                                                      lumora::CGPoint start, const lumora::UIView* view,
                                                      lumora::CGFloat itemHeight, int direction, SelectBlock onSelect);

    const std::vector<std::shared_ptr<Item>>& items() const { return m_items; }
    std::shared_ptr<lumora::UIImageView> closeImgView() const { return m_closeImgView; }
    // The dimmed window while the menu is up; null once it has closed.
    std::shared_ptr<lumora::UIWindow> overlayWindow() const { return m_overlayWindow; }

    void show(SelectBlock onSelect);
    void dismissWithSelect(Item* item);
    void dismiss();
    // Highlights `item` alone; null clears every card.
    void clearHighlightWithExcept(const Item* item);
    lumora::CGPoint centerPointForRotation(const Item& item) const;

    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesMoved(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesEnded(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesCancelled(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;

private:
    static std::shared_ptr<PCStackMenu> create(int direction);
    void addItem(std::shared_ptr<Item> item);
    void createOverlayWindow();
    void closeWindow();
    // The card under the only touch of the event (null for none); nothing at all when there are
    // several touches or the menu is closing, as then touches change nothing.
    std::optional<Item*> touchedItem(const lumora::UITouchSet& touches, lumora::UIEvent* event) const;
    void showCloseImage(bool pressed);

    std::vector<std::shared_ptr<Item>> m_items;
    std::shared_ptr<lumora::UIImageView> m_closeImgView;
    SelectBlock m_block;
    std::shared_ptr<lumora::UIWindow> m_overlayWindow;
    std::weak_ptr<lumora::UIWindow> m_previousKeyWindow;
    int m_menuDirection = 0;
    bool m_closing = false;
};
