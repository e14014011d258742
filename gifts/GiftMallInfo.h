#pragma once
#include "gifts/GiftCategoryInfo.h"
#include "gifts/GiftInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The gift catalogue of the room being visited, shared by every gift panel of the visit and
// emptied when the room is left. Main thread only.
class GiftMallInfo {
public:
    static GiftMallInfo& sharedInstance();

    std::vector<std::shared_ptr<GiftCategoryInfo>> arrGiftCategory;
    std::vector<std::shared_ptr<GiftInfo>> arrGift;

    // The room whose catalogue the lists hold ("" while empty).
    const std::string& roomId() const { return m_roomId; }
    // Counts the emptyings, so that a reply asked for before one can tell it is stale.
    uint64_t generation() const { return m_generation; }

    // Whether the lists hold the catalogue of `roomId`.
    bool holdsCatalogueOf(const std::string& roomId) const;
    // Empties both lists (leaving a room, or a catalogue of another room found).
    void removeAll();
    // Fills the catalogue of `roomId` from a reply's `data`: categories other than class 11, in
    // catalogue order, then the gifts of those categories, counted under the first category
    // of their id. Applied only while the catalogue is empty and `generation` is still the
    // one the request was made in, so a reply can be neither appended twice nor carried into
    // another room. True when `data.list` was a list and the reply was applied.
    bool addCatalogue(const nlohmann::json& data, const std::string& roomId, uint64_t generation);

    // Index of the first gift of the category at `position`: the counts of the ones before it.
    int32_t firstGiftIndexOfCategory(size_t position) const;

private:
    GiftMallInfo() = default;

    std::string m_roomId;
    uint64_t m_generation = 0;
};
