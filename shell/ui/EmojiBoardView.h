#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// An emoji table: emoji numbers as decimal texts ("1", "2", ...) to their codes ("[...]").
using EmojiDictionary = std::map<std::string, std::string>;

// The keyboard of emojis, and the two emoji tables of the bundle with their images. Each table
// is read once per process; a missing or damaged file gives an empty table, so that the board
// shows one empty page and every code stays plain text.
class EmojiBoardView : public lumora::UIView {
public:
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
};
