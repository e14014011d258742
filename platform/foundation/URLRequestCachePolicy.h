#pragma once

namespace lumora {

// Whether the shared URL cache takes part in a request, for the HTTP client and the web views
// alike. ReloadIgnoringLocalCacheData asks the network only and keeps nothing of the answer:
// for replies that must be current every time.
enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
};

} // namespace lumora
