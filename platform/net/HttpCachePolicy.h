#pragma once
#include "platform/net/HttpClient.h"

#include <chrono>

namespace lumora {
struct CachedURLResponse;
}

namespace lumora::net {

// The HTTP caching rules of a private cache, kept apart from where entries are kept.

// The key of a request's entry: its URL without a fragment.
std::string cacheKeyOf(const HttpRequest& request);

// Whether a stored answer may stand in for `request` at all: a GET that asks neither for a
// fresh copy, nor for a part, nor carries validators of its own.
bool mayAnswerFromCache(const HttpRequest& request);

// Whether the entry's response to `request` may be kept: a GET answered with 200, that neither side marks
// no-store, that does not vary by request headers we cannot match, and that can be used later
// (it is fresh for a while or can be revalidated).
bool mayStore(const HttpRequest& request, const CachedURLResponse& entry);

// Whether a successful answer to `request` makes what is kept for its URL out of date: any
// method that may change the resource (all but GET, HEAD, OPTIONS and TRACE).
bool invalidatesKeptResponse(const HttpRequest& request);

// Whether the entry can be served at `now` without asking the server.
bool isFresh(const CachedURLResponse& entry, std::chrono::system_clock::time_point now);

// If-None-Match / If-Modified-Since from the entry's ETag and Last-Modified; empty when it has none.
Parameters revalidationHeaders(const HttpResponse& stored);

// The stored response with the header fields of a 304 that confirmed it.
HttpResponse refreshedBy(const HttpResponse& stored, const HttpResponse& notModified);

} // namespace lumora::net
