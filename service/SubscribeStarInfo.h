#pragma once
#include "service/StarFields.h"

#include <nlohmann/json_fwd.hpp>

// One star of the start-of-show subscription list.
class SubscribeStarInfo : public StarFields {
public:
    static SubscribeStarInfo fromJSON(const nlohmann::json& item);

    // Selected in the subscription editor.
    bool isSelected = false;
};
