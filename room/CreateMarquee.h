#pragma once
#include "room/BroadcastMessage.h"
#include "room/GlobalGiftMessage.h"

#include <memory>
#include <string>

namespace lumora {
class UIView;
}

// The views of the room's announcements, each a new view for the display queues to run: one
// line 33 high for the top bar, a fly-screen line 50 high (tag 9999) and the agreed-song box
// (tag 10000). The marquee places the lines horizontally; the builders set their y and size.
class CreateMarquee {
public:
    static constexpr int kFlyScreenTag = 9999;
    static constexpr int kSongBoxTag = 10000;

    static std::shared_ptr<lumora::UIView> createGiftMarqueeView(const GlobalGiftMessage& message);
    static std::shared_ptr<lumora::UIView> createBroadcastMarqueeView(const BroadcastMessage& message);
    static std::shared_ptr<lumora::UIView> createFlyScreenMarqueeView(const BroadcastMessage& message);
    static std::shared_ptr<lumora::UIView> createAgreeVodedSongView(const std::string& text);
};
