/*
 * Asks GIO for the default application for an address's scheme, or launches it on the address.
 */
#include "platform/ui/DesktopLinks.h"

#include "platform/foundation/Log.h"

#include <gio/gio.h>

namespace lumora::DesktopLinks {

bool canOpen(const std::string& url)
{
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    // Text without a valid scheme, such as "page.html", ends here.
    if (!scheme)
        return false;
    GAppInfo* application = g_app_info_get_default_for_uri_scheme(scheme);
    g_free(scheme);
    if (!application)
        return false;
    // The lookup returned an owned reference, and its existence was all that mattered.
    g_object_unref(application);
    return true;
}

bool open(const std::string& url)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
        return true;
    Log::write("the desktop could not open " + url + ": " + (error ? error->message : "no reason given"));
    g_clear_error(&error);
    return false;
}

} // namespace lumora::DesktopLinks
