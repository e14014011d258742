/*
 * Reads the emoji tables from the bundle and maps between numbers, codes and image names. Both
 * tables come from one reader and are kept in function-local statics, which the reverse lookup
 * from code to image then searches.
 */
#include "shell/ui/EmojiBoardView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

#include <nlohmann/json.hpp>

namespace {

// A linear search in the map's text order, where "10" comes before "2"; with duplicate codes the
// first number in that order wins.
std::optional<std::string> keyForValue(const EmojiDictionary& table, const std::string& code)
{
    for (const auto& [number, value] : table)
        if (value == code)
            return number;
    return std::nullopt;
}

} // namespace

EmojiDictionary EmojiBoardView::readEmojiDictionary(const std::string& resource)
{
    EmojiDictionary table;
    const auto path = lumora::Bundle::pathForResource(std::string(kFolder) + resource, "plist");
    const auto plist = path ? lumora::PropertyList::read(*path) : std::nullopt;
    if (!plist || !plist->is_object())
        return table;
    for (const auto& [number, code] : plist->items())
        if (code.is_string())
            table.emplace(number, code.get<std::string>());
    return table;
}

const EmojiDictionary& EmojiBoardView::getNomalEmojiDictionary()
{
    // An empty result is kept too, so a failed read is not tried again.
    static const EmojiDictionary table = readEmojiDictionary("EmojiMap_ch");
    return table;
}

const EmojiDictionary& EmojiBoardView::getVipEmojiDictionary()
{
    static const EmojiDictionary table = readEmojiDictionary("VipEmojiMap_ch");
    return table;
}

std::string EmojiBoardView::emojiImageName(const std::string& number, int emojiType)
{
    // Number "5" gives lumora_m5.png for type 0 and lumora_mv_5.png for type 1.
    return std::string(kFolder) + (emojiType == 1 ? "lumora_mv_" : "lumora_m") + number + ".png";
}

std::optional<std::string> EmojiBoardView::EmojiImageNameFromCoder(const std::string& code)
{
    if (const auto number = keyForValue(getNomalEmojiDictionary(), code))
        return emojiImageName(*number, 0);
    if (const auto number = keyForValue(getVipEmojiDictionary(), code))
        return emojiImageName(*number, 1);
    return std::nullopt;
}
