#pragma once

// The rankings screen, which slides another user's page in and takes the drawer's left menu
// away meanwhile: told when the page has slid out again, so that it gives the menu back.
class RankingsOpener {
public:
    virtual ~RankingsOpener() = default;
    virtual void setLeftViewController_top() = 0;
};
