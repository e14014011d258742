#pragma once

// The screen that slid a message board in (the user centre): told when the board has slid out,
// so that it can put the drawer's left menu back.
class BoardOpener {
public:
    virtual ~BoardOpener() = default;
    virtual void setLeftViewController() = 0;
};
