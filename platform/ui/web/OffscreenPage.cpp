#include "platform/ui/web/OffscreenPage.h"

#include "platform/ui/web/WebEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace lumora {

OffscreenPage OffscreenPage::create(double zoom, int width, int height)
{
    OffscreenPage page;
    page.view = WebEngine::newPageView();
    if (!page.view)
        return page;
    page.window = gtk_offscreen_window_new();
    webkit_web_view_set_zoom_level(page.view, zoom);
    gtk_container_add(GTK_CONTAINER(page.window), GTK_WIDGET(page.view));
    page.resize(width, height);
    gtk_widget_show_all(page.window);
    return page;
}

void OffscreenPage::resize(int width, int height) const
{
    gtk_widget_set_size_request(window, width, height);
    gtk_window_resize(GTK_WINDOW(window), width, height);
}

void OffscreenPage::destroy()
{
    if (window)
        gtk_widget_destroy(window);
    window = nullptr;
    view = nullptr;
}

} // namespace lumora
