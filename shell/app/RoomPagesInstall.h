#pragma once

// Gives the rooms' tabs their fans ranking page, and the rooms the profile and report screens
// they open for a user.
void installRoomTabPages();
