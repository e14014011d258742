// What the first room needs, made ready while the splash shows, so that a link or a tap opens
// it at once when the splash ends.
#include "shell/app/LumoraAppDelegate.h"

#include "platform/ui/web/WebEngine.h"
#include "room/LumoraChatView.h"

using namespace lumora;

// After the splash's first picture: the web engine with its display, then the room's chat pages
// in hidden views that the first room takes over. The player's drawing is settled by the
// program beside it, off the main thread.
void LumoraAppDelegate::warmUpFirstRoom()
{
    WebEngine::startSoon([](bool started) {
        if (started)
            LumoraChatView::preloadRoomPages();
    });
}
