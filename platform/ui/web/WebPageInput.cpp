/*
 * Builds GDK pointer events by hand and dispatches them through GTK as if the display had sent
 * them. Each call makes an event on the view's window, fills in its time and place, then the
 * fields of its kind, and hands it over to be dispatched and freed. A view that has no window yet
 * gets no event.
 */
#include "platform/ui/web/WebPageInput.h"

#include <gtk/gtk.h>

namespace lumora::WebPageInput {

namespace {

guint32 eventTime()
{
    // Microseconds to the milliseconds GDK counts in: 5,000,000 becomes 5000. The 32-bit value
    // wraps after about 49 days.
    return static_cast<guint32>(g_get_monotonic_time() / 1000);
}

// A new event of `type` on the view's window, from the display's pointer.
GdkEvent* newEvent(GtkWidget* view, GdkEventType type)
{
    GdkWindow* window = gtk_widget_get_window(view);
    if (!window)
        return nullptr;
    GdkEvent* event = gdk_event_new(type);
    // Freeing the event releases its window, so it must hold a reference of its own.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
    if (seat)
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    return event;
}

// Motion, button and scroll events carry the same time and place fields.
template <class PointerEvent>
void place(PointerEvent& event, CGPoint at)
{
    event.time = eventTime();
    event.x = event.x_root = at.x;
    event.y = event.y_root = at.y;
}

void deliver(GdkEvent* event)
{
    // Handlers run before this returns, and the event stays the caller's to free.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

} // namespace

void pointer(GtkWidget* view, Phase phase, CGPoint at)
{
    if (phase == Drag) {
        GdkEvent* event = newEvent(view, GDK_MOTION_NOTIFY);
        if (!event)
            return;
        place(event->motion, at);
        event->motion.state = GDK_BUTTON1_MASK;
        deliver(event);
        return;
    }
    GdkEvent* event = newEvent(view, phase == Press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
    if (!event)
        return;
    place(event->button, at);
    event->button.button = GDK_BUTTON_PRIMARY;
    // GDK's state tells what was held just before the event: nothing at a press, the button at its
    // release.
    event->button.state = phase == Release ? GDK_BUTTON1_MASK : 0;
    deliver(event);
}

void wheel(GtkWidget* view, CGPoint at, CGFloat dx, CGFloat dy)
{
    GdkEvent* event = newEvent(view, GDK_SCROLL);
    if (!event)
        return;
    place(event->scroll, at);
    // Only a smooth scroll is read through its deltas, which may be fractions of a step.
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = dx;
    event->scroll.delta_y = dy;
    deliver(event);
}

} // namespace lumora::WebPageInput
