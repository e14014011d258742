#pragma once

// Gives the home screen and its lists the login, sign-in, subscription and user screens they open.
void installAccountScreens();
