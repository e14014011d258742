#pragma once

namespace lumora {

class ProgressHUD;

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    // The HUD has finished hiding (and left its superview when it was told to).
    virtual void hudWasHidden(ProgressHUD* hud) {}
};

} // namespace lumora
