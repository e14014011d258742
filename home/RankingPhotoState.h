#pragma once
#include <memory>

namespace lumora {
class UIImage;
}

// Where a ranking row's picture download stands. A record whose download failed is not asked
// again while its list holds it, and draws the default picture.
struct RankingPhotoState {
    bool photoLoading = false;
    bool photoFailed = false;
};
