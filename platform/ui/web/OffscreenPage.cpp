#include "platform/ui/web/OffscreenPage.h"

#include "platform/ui/web/WebEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace lumora {
namespace {

// The page's drawing in our memory rather than in a pixmap of the display server: the engine's
// updates and our copies of them are then plain memory copies, without a round trip each.
cairo_surface_t* pageSurface(GdkWindow*, int width, int height, gpointer)
{
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

} // namespace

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
    gtk_widget_realize(page.window);
    g_signal_connect(gtk_widget_get_window(page.window), "create-surface", G_CALLBACK(pageSurface), nullptr);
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
