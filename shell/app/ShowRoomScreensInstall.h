#pragma once

// Gives the home lists the show room's screens they open for a programme.
void installShowRoomScreens();
