/*
 * Turns the GError of a failed load into an Error of the URL-loading domain, so that callers need
 * not know the codes of WebKit or GIO. The error's domain is matched before its code, as a code
 * has meaning only within its domain, and whatever has no match becomes URLErrorUnknown.
 */
#include "platform/ui/web/WebLoadError.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace lumora {

namespace {

long urlErrorCode(const GError& error)
{
    // The domains are quarks registered at run time, so they can't be case labels as the codes
    // are.
    if (error.domain == WEBKIT_NETWORK_ERROR) {
        switch (error.code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return URLErrorCancelled;
        case WEBKIT_NETWORK_ERROR_TRANSPORT: return URLErrorCannotConnectToHost;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return URLErrorUnsupportedURL;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return URLErrorFileDoesNotExist;
        default: return URLErrorUnknown;
        }
    }
    if (error.domain == WEBKIT_POLICY_ERROR && error.code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI)
        return URLErrorUnsupportedURL;
    // Every resolver failure counts as an unknown host, a temporary one included.
    if (error.domain == G_RESOLVER_ERROR)
        return URLErrorCannotFindHost;
    if (error.domain == G_IO_ERROR) {
        switch (error.code) {
        case G_IO_ERROR_CANCELLED: return URLErrorCancelled;
        case G_IO_ERROR_TIMED_OUT: return URLErrorTimedOut;
        case G_IO_ERROR_HOST_NOT_FOUND: return URLErrorCannotFindHost;
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_NETWORK_UNREACHABLE: return URLErrorCannotConnectToHost;
        case G_IO_ERROR_CONNECTION_CLOSED: return URLErrorNetworkConnectionLost;
        default: return URLErrorUnknown;
        }
    }
    return URLErrorUnknown;
}

} // namespace

Error loadError(const GError* error)
{
    if (!error)
        return {kURLErrorDomain, URLErrorUnknown, {}};
    // A null message gives an empty description.
    return {kURLErrorDomain, urlErrorCode(*error), {{"description", error->message ? error->message : ""}}};
}

} // namespace lumora
