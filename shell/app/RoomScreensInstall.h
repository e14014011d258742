#pragma once

// Gives the profiles and the home lists the live room they open.
void installRoomScreens();
