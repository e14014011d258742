#pragma once

// Gives the rooms' tabs their fans ranking page.
void installRoomTabPages();
