// What the first room needs, made ready while the splash shows, so that a link or a tap opens
// it at once when the splash ends.
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/web/WebEngine.h"
#include "player/front/VideoOutput.h"
#include "room/LumoraChatView.h"

using namespace lumora;

// Off the main thread, the player's way of drawing is settled first (when the program has begun
// that already, this waits for it): the display the web engine sets up next must not appear
// under its GL set-up. Then the web engine with its display, and the room's chat pages in hidden
// views that the first room takes over.
void LumoraAppDelegate::warmUpFirstRoom()
{
    DispatchQueue::global()->async([] {
        VideoOutput::prepareDrawing();
        DispatchQueue::main()->async([] {
            WebEngine::startSoon([](bool started) {
                if (started)
                    LumoraChatView::preloadRoomPages();
            });
        });
    });
}
