#pragma once

// Gives the profiles the albums, boards and avatar upload they open, and the login screen its
// QQ and Weibo logins.
void installSocialScreens();
