#pragma once

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace lumora {

// A page view, in a web process of its own, in an offscreen GTK window, where it lays out and
// draws without a screen.
struct OffscreenPage {
    GtkWidget* window = nullptr; // owns the view; null while the engine has not started
    WebKitWebView* view = nullptr;

    // A blank page drawn at `zoom` pixels per CSS pixel, `width` x `height` pixels large.
    static OffscreenPage create(double zoom, int width, int height);
    void resize(int width, int height) const;
    // Ends the window and its view.
    void destroy();
};

} // namespace lumora
