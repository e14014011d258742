#pragma once
#include "room/AudienceActionDelegate.h"

class LiveTabView;

// The room screen, told which page its tab view shows and what the audience page asks of it.
// Every method is optional.
class LiveTabViewDelegate : public AudienceActionDelegate {
public:
    // The bottom bar shows only with the chat pages.
    virtual void showBottomView(bool show) {}
    virtual void LiveTabViewDidSelectedAtIndex(LiveTabView* tabView, int index) {}
    virtual void sendChatMsgToAudience(const AudienceInfo& audience) {}
    virtual void showWarningView(const AudienceInfo& audience) {}
};
