#pragma once

// Makes the in-app browser the screen that the subsystems get for web addresses.
void installInAppBrowser();
