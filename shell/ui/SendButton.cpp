/*
 * Keeps a button's opacity in step with offersSend, recomputed on its own state changes and on
 * each busy notification.
 */
#include "shell/ui/SendButton.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/PaidSend.h"

using namespace lumora;

SendButton::SendButton(const CGRect& frame) : UIButton(frame)
{
    NotificationCenter::defaultCenter().addObserver(
        this, [this](const Notification&) { stateDidChange(); }, LUMORA_PAIDSEND_BUSY_CHANGE);
    // Sets the first opacity, since a base constructor cannot reach this override.
    stateDidChange();
}

// The observer captured a bare this.
SendButton::~SendButton() { NotificationCenter::defaultCenter().removeObserver(this); }

bool SendButton::offersSend() const { return isEnabled() && !PaidSend::busy(); }

void SendButton::stateDidChange()
{
    UIButton::stateDidChange();
    setAlpha(offersSend() ? 1 : kOffAlpha);
}
