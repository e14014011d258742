#pragma once

// The left menu as the other screens may ask it: select its home row, which makes the home
// screen the drawer's centre.
class MenuHome {
public:
    virtual ~MenuHome() = default;
    virtual void selectHome() = 0;
};
