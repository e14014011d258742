#pragma once

// Gives the profiles the live room they open.
void installRoomScreens();
