#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One gift the user holds in the storage, or one gift of the show room's list.
struct MyGiftInfo {
    int32_t giftId = 0; // the item id that a storage send takes
    int32_t price = 0;
    int32_t number = 0;
    int32_t categoryId = 0;
    int32_t specialType = 0;
    std::string userId;
    std::string giftName;
    std::string image;

    // myGiftInfoWithJsonDictionary: a gift-list entry.
    static std::shared_ptr<MyGiftInfo> myGiftInfoWithJsonDictionary(const nlohmann::json& entry);
    // One entry of the storage reply; its gift's details are in `itemInfo`.
    static std::shared_ptr<MyGiftInfo> fromStorageEntry(const nlohmann::json& entry);
    // Reads the gift-list keys; number and userId stay as they are.
    void updateWithJsonDictionary(const nlohmann::json& entry);
};
