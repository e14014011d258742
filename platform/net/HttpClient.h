#pragma once
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequestCachePolicy.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora {

// Form fields, headers: ordered name -> value pairs, UTF-8.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// The value of the first header named `name` (case-insensitive); nullptr when there is none.
const std::string* findHeader(const Parameters& headers, std::string_view name);

// The most a reply may bring: one kept in memory (a service reply, an image), and a download
// streamed to its file. A reply that passes its cap fails at once with
// URLErrorDataLengthExceedsMaximum, or before it arrives when its announced length passes it.
inline constexpr uint64_t kMaxReplyBytes = uint64_t(8) << 20;
inline constexpr uint64_t kMaxDownloadBytes = uint64_t(512) << 20;
inline constexpr long URLErrorDataLengthExceedsMaximum = -1103;
// A download's file: another download writes to it, it cannot be written, or not moved into place.
inline constexpr long URLErrorCannotCreateFile = -3000;
inline constexpr long URLErrorCannotWriteToFile = -3003;
inline constexpr long URLErrorCannotMoveFile = -3005;

struct ReplyCaps {
    uint64_t inMemory = kMaxReplyBytes;
    uint64_t download = kMaxDownloadBytes;
};

// One request, ready to send: an absolute URL and the exact bytes of its body.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    Parameters headers;
    std::vector<uint8_t> body;
    // The whole exchange (connect, send, receive) must end within this real time.
    std::chrono::milliseconds timeout{60000};
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    // A request that moves money or otherwise changes something, though its method would not say
    // so. Such a request, and every one whose method is neither GET nor HEAD, is sent once only
    // (see mayBeResent).
    bool sendOnce = false;
};

// Whether the transport may send `request` again by itself: curl does so on a new connection when
// a kept-alive one closes before the reply's first byte, though the server may have carried the
// request out already. Only a request that changes nothing may be sent twice; any other one runs
// on a connection of its own, which is never retried, and a dropped connection fails it.
bool mayBeResent(const HttpRequest& request);
// For tests: `watcher` sees each request as the transport takes it up, on the thread that sends
// it, until an empty watcher ends the watch.
void watchRequestsSent(std::function<void(const HttpRequest&)> watcher);

struct HttpResponse {
    long statusCode = 0; // 0 when no response arrived
    Parameters headers;  // as received, in order; names as the server wrote them
    std::vector<uint8_t> body;

    // The value of the first header of that name (case-insensitive), "" when absent.
    std::string header(std::string_view name) const;
    std::string text() const { return std::string(body.begin(), body.end()); }
};

// What came back. On an HTTP status of 400 or more, `error` is set (URLErrorBadServerResponse,
// with "statusCode" in its userInfo) and `response` still holds the body the server sent.
struct HttpResult {
    HttpResponse response;
    std::optional<Error> error;

    bool ok() const { return !error; }
};

// A file part of a multipart/form-data body.
struct MultipartFile {
    std::string name;
    std::string filename;
    std::string contentType;
    std::vector<uint8_t> data;
};

// Errors of the JSON operations that are not the network's: the reply's content type is not
// one of the JSON types accepted, or its body does not parse as JSON.
inline constexpr const char* kResponseSerializationErrorDomain = "lumora.net.response";
enum ResponseSerializationErrorCode : long {
    ResponseErrorUnacceptableContentType = -1016,
    ResponseErrorNotJSON = 3840,
};

// Identifies who made a request, so that a screen cancels its own requests only.
using RequestOwner = const void*;

// An HTTP client for one web root. Requests run on the network thread; every completion runs
// later on the main run loop, except for a cancelled request, which calls nothing.
// Clients may be made and dropped freely: a request already sent completes without its client.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult& result)>;
    // `json` is the parsed body (null when the body was not JSON); `result.error` is set on a
    // network failure, an HTTP status of 400 or more, an unaccepted content type or bad JSON.
    using JSONCompletion = std::function<void(const nlohmann::json& json, const HttpResult& result)>;

    // `baseURL` is a web root ending in "/"; relative paths are resolved against it.
    explicit HttpClient(std::string baseURL);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& baseURL() const { return m_baseURL; }
    // Sent with every request this client builds (e.g. "Accept: application/json").
    void setDefaultHeader(std::string name, std::string value);
    const Parameters& defaultHeaders() const { return m_defaultHeaders; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }
    // The caps on the replies of this client's requests (kMaxReplyBytes, kMaxDownloadBytes).
    void setReplyCaps(ReplyCaps caps) { m_replyCaps = caps; }

    // The absolute URL of `path`: a full URL stays as it is, "/x" replaces the root's path,
    // anything else is appended to the root.
    std::string urlForPath(std::string_view path) const;

    // A request for `path` with the default headers and time-out. GET (and HEAD, DELETE) put the
    // parameters in the query; any other method sends them as an
    // application/x-www-form-urlencoded UTF-8 body. Every name and value is percent-escaped.
    HttpRequest requestWithMethod(std::string_view method, std::string_view path,
                                  const Parameters& parameters = {}) const;
    // A POST whose body is multipart/form-data with exactly `boundary`: one part per field,
    // in order, then the file part, then the closing delimiter and a line end.
    HttpRequest multipartRequest(std::string_view path, std::string_view boundary,
                                 const Parameters& fields, const MultipartFile& file) const;

    // Sends `request` on the network thread. The completion may be empty. A GET goes through the
    // shared URL cache: a fresh kept response answers it without the network, a stale one with
    // a validator is revalidated, and a response that may be kept is kept.
    void enqueue(RequestOwner owner, HttpRequest request, Completion completion);
    // The same, parsing the body as JSON (content types application/json, text/json,
    // text/javascript, text/html and text/plain are accepted).
    void enqueueJSON(RequestOwner owner, HttpRequest request, JSONCompletion completion);

    // Shorthands: build with requestWithMethod / multipartRequest, then enqueue.
    void get(RequestOwner owner, std::string_view path, const Parameters& parameters, Completion completion);
    void post(RequestOwner owner, std::string_view path, const Parameters& parameters, Completion completion);
    void getJSON(RequestOwner owner, std::string_view path, const Parameters& parameters,
                 JSONCompletion completion);
    void postJSON(RequestOwner owner, std::string_view path, const Parameters& parameters,
                  JSONCompletion completion);
    void postMultipart(RequestOwner owner, std::string_view path, std::string_view boundary,
                       const Parameters& fields, const MultipartFile& file, Completion completion);

    // Downloads `request` into the file `targetPath`. The bytes gather in `targetPath` + ".part";
    // a download broken off keeps them, and the next download to the same target asks only for
    // the rest (Range); when the server cannot serve that range (416: the part is whole already,
    // or the file changed), the file is fetched afresh. On success the file is renamed to
    // `targetPath` and the completion's body is empty. While one download to a target runs,
    // another to the same target fails at once.
    void download(RequestOwner owner, HttpRequest request, std::string targetPath, Completion completion);

    // Cancels this client's queued and running requests of `owner` (and, in the second form,
    // only those with that method whose URL path is `path` or ends in "/" + `path`).
    // Their completions are never called, even when the reply has already arrived.
    void cancel(RequestOwner owner);
    void cancel(RequestOwner owner, std::string_view method, std::string_view path);

    // Sends `request` on the calling thread and blocks until it ends; no cache is involved, and
    // the reply has the default cap.
    // Meant for background threads: the main loop stands still meanwhile.
    static HttpResult sendSynchronously(const HttpRequest& request);
    // A GET of an absolute URL with `timeout`, sent synchronously.
    static HttpResult getSynchronously(std::string_view url, std::chrono::milliseconds timeout);

    // The form encoding of `parameters`: "name=value&..." with every byte other than
    // ALPHA / DIGIT / "-" / "." / "_" / "~" written as "%XX".
    static std::string formEncode(const Parameters& parameters);

private:
    std::string m_baseURL;
    Parameters m_defaultHeaders;
    std::chrono::milliseconds m_timeout{60000};
    ReplyCaps m_replyCaps;
    uint64_t m_id;
};

} // namespace lumora
