#pragma once
#include <functional>
#include <sys/types.h>

typedef struct _WebKitWebView WebKitWebView;

namespace lumora::PageProcess {

// Which of the program's web processes serves a page view: the engine does not say. The engine
// starts a view's process inside the call that first loads in it, so the spare's is the web
// process that call added; a view that started its own comes to know it by its being the only one
// of the program's web processes that no view has.

// Runs `load` in `view`, a view with no process yet: the one it starts is the view's.
void startIn(WebKitWebView* view, const std::function<void()>& load);
// `view`, made related to `spare`, shares its process (or its not knowing it).
void share(WebKitWebView* spare, WebKitWebView* view);
// The view's process; 0 when not known. A view that neither claimed one nor shares one claims
// it here.
pid_t of(WebKitWebView* view);

} // namespace lumora::PageProcess
