#pragma once
#include "platform/ui/UIResponder.h"

namespace lumora {

// The touches of one gesture, handed with each touch call.
class UIEvent {
public:
    explicit UIEvent(UITouchSet touches) : m_touches(std::move(touches)) {}
    const UITouchSet& allTouches() const { return m_touches; }

private:
    UITouchSet m_touches;
};

} // namespace lumora
