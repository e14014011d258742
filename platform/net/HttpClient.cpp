/*
 * Builds HTTP requests from a web root, default headers and a time-out, then passes them to the
 * shared network thread or runs them on the calling thread. The builders copy the client's
 * settings into the request, so a later change of header or time-out leaves requests already built
 * as they were. Queued work is filed under the client's id together with the caller's owner
 * pointer, and cancelling looks it up by the same pair. The JSON calls wrap the caller's
 * completion so that the reply is parsed and checked before it is delivered.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/PercentEscapes.h"

#include "platform/net/AsciiCase.h"
#include "platform/net/JsonReply.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/Transfer.h"
#include "platform/net/URLCache.h"

#include <atomic>
#include <cctype>

namespace lumora {

namespace {

using net::equalsIgnoringCase;

// A quoted multipart header value cannot hold a quote or a line break.
std::string quotedPartValue(std::string_view text)
{
    // Only these three characters change: a"b becomes a%22b, while a percent sign or UTF-8 bytes
    // pass through as they are.
    std::string out;
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

void append(std::vector<uint8_t>& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

// The path of an absolute URL without its leading "/", query or fragment.
std::string_view urlPath(std::string_view url)
{
    auto scheme = url.find("://");
    auto start = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (start == std::string_view::npos)
        return {};
    std::string_view path = url.substr(start + 1);
    return path.substr(0, path.find_first_of("?#"));
}

bool pathMatches(std::string_view url, std::string_view path)
{
    while (path.starts_with('/'))
        path.remove_prefix(1);
    std::string_view have = urlPath(url);
    // A suffix counts only from a segment boundary: "info" matches "api/v1/info", where index 11 -
    // 4 - 1 = 6 holds the slash, but not "api/v1/userinfo". The strict size comparison must come
    // first, since it keeps that index from going below zero.
    return have == path || (have.size() > path.size() && have.ends_with(path) && have[have.size() - path.size() - 1] == '/');
}

uint64_t nextClientId()
{
    // Ids start at 1 and are not reused when a client goes away, so a new client cannot cancel
    // requests left by an earlier one, even at the same address. The counter is atomic because
    // clients may be made on several threads at once.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

const std::string* findHeader(const Parameters& headers, std::string_view name)
{
    // The pointer refers into `headers` and is good only until that list is changed or destroyed.
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name))
            return &value;
    return nullptr;
}

bool mayBeResent(const HttpRequest& request)
{
    // sendOnce overrules the method, and the method comparison is case-sensitive, so "get" counts
    // as a request that must not be repeated.
    return !request.sendOnce && (request.method == "GET" || request.method == "HEAD");
}

std::string HttpResponse::header(std::string_view name) const
{
    // An absent header and one with an empty value look the same here; findHeader tells them
    // apart.
    const std::string* value = findHeader(headers, name);
    return value ? *value : std::string();
}

HttpClient::HttpClient(std::string baseURL)
    : m_baseURL(std::move(baseURL))
    , m_id(nextClientId())
{
}

HttpClient::~HttpClient() = default;

void HttpClient::setDefaultHeader(std::string name, std::string value)
{
    // Replacing in place keeps one entry per name, whatever its case, along with its position and
    // the spelling first used.
    for (auto& header : m_defaultHeaders) {
        if (equalsIgnoringCase(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    m_defaultHeaders.emplace_back(std::move(name), std::move(value));
}

std::string HttpClient::urlForPath(std::string_view path) const
{
    auto scheme = path.find("://");
    if (scheme != std::string_view::npos && path.find('/') > scheme)
        return std::string(path);
    if (path.starts_with('/')) {
        auto authority = m_baseURL.find("://");
        auto rootPath = m_baseURL.find('/', authority == std::string::npos ? 0 : authority + 3);
        return m_baseURL.substr(0, rootPath) + std::string(path);
    }
    std::string url = m_baseURL;
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url + std::string(path);
}

std::string HttpClient::formEncode(const Parameters& parameters)
{
    // Each pair adds at least "=", so `out` is empty only before the first one and the separator
    // is right even after an empty name. The pairs a = "1 2" and b = "" give "a=1%202&b=".
    std::string out;
    for (const auto& [name, value] : parameters) {
        if (!out.empty())
            out += '&';
        out += percentEscape(name);
        out += '=';
        out += percentEscape(value);
    }
    return out;
}

HttpRequest HttpClient::requestWithMethod(std::string_view method, std::string_view path, const Parameters& parameters) const
{
    HttpRequest request;
    request.method = std::string(method);
    request.url = urlForPath(path);
    request.headers = m_defaultHeaders;
    request.timeout = m_timeout;
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        // A path may bring a query of its own: "list?sort=1" with page = 2 ends in
        // "list?sort=1&page=2".
        if (!parameters.empty())
            request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + formEncode(parameters);
        return request;
    }
    append(request.body, formEncode(parameters));
    // A Content-Type among the default headers takes precedence, and no second one is added.
    if (!findHeader(request.headers, "Content-Type"))
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    return request;
}

HttpRequest HttpClient::multipartRequest(std::string_view path, std::string_view boundary, const Parameters& fields,
                                         const MultipartFile& file) const
{
    HttpRequest request;
    request.method = "POST";
    request.url = urlForPath(path);
    request.headers = m_defaultHeaders;
    request.timeout = m_timeout;
    // The boundary is used as given and not compared with the contents, so the caller must pick
    // one that occurs in no field value and not in the file data.
    const std::string delimiter = "--" + std::string(boundary);
    auto& body = request.body;
    for (const auto& [name, value] : fields) {
        append(body, delimiter + "\r\n");
        append(body, "Content-Disposition: form-data; name=\"" + quotedPartValue(name) + "\"\r\n\r\n");
        // Values go in unescaped; the line break after them belongs to the next delimiter, not to
        // the value.
        append(body, value + "\r\n");
    }
    append(body, delimiter + "\r\n");
    append(body, "Content-Disposition: form-data; name=\"" + quotedPartValue(file.name) + "\"; filename=\"" +
                     quotedPartValue(file.filename) + "\"\r\n");
    append(body, "Content-Type: " + quotedPartValue(file.contentType) + "\r\n\r\n");
    body.insert(body.end(), file.data.begin(), file.data.end());
    // The line end after the closing delimiter is optional, but strict parsers insist on it.
    append(body, "\r\n" + delimiter + "--\r\n");
    // Unlike in requestWithMethod, a default Content-Type must give way here, because the receiver
    // can split the body only by the boundary this header names.
    std::erase_if(request.headers, [](const auto& h) { return equalsIgnoringCase(h.first, "Content-Type"); });
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + std::string(boundary));
    return request;
}

void HttpClient::enqueue(RequestOwner owner, HttpRequest request, Completion completion)
{
    auto transfer = std::make_unique<net::Transfer>(std::move(request), m_replyCaps);
    transfer->useCache(URLCache::shared());
    net::NetworkThread::shared().start({m_id, owner}, std::move(transfer), std::move(completion));
}

void HttpClient::enqueueJSON(RequestOwner owner, HttpRequest request, JSONCompletion completion)
{
    // The lambda holds the completion and not `this`, so it may run after the client is gone.
    // Checking for an empty completion first saves parsing a reply nobody wants.
    enqueue(owner, std::move(request), [completion = std::move(completion)](const HttpResult& result) {
        if (!completion)
            return;
        auto [json, checked] = net::readJSONReply(result);
        completion(json, checked);
    });
}

void HttpClient::download(RequestOwner owner, HttpRequest request, std::string targetPath, Completion completion)
{
    // No cache is attached here, unlike in enqueue, but the key is the same, so cancel() covers
    // downloads too.
    net::NetworkThread::shared().start(
        {m_id, owner}, std::make_unique<net::Transfer>(std::move(request), std::move(targetPath), m_replyCaps),
        std::move(completion));
}

void HttpClient::get(RequestOwner owner, std::string_view path, const Parameters& parameters, Completion completion)
{
    enqueue(owner, requestWithMethod("GET", path, parameters), std::move(completion));
}

void HttpClient::post(RequestOwner owner, std::string_view path, const Parameters& parameters, Completion completion)
{
    enqueue(owner, requestWithMethod("POST", path, parameters), std::move(completion));
}

void HttpClient::getJSON(RequestOwner owner, std::string_view path, const Parameters& parameters,
                         JSONCompletion completion)
{
    enqueueJSON(owner, requestWithMethod("GET", path, parameters), std::move(completion));
}

void HttpClient::postJSON(RequestOwner owner, std::string_view path, const Parameters& parameters,
                          JSONCompletion completion)
{
    enqueueJSON(owner, requestWithMethod("POST", path, parameters), std::move(completion));
}

void HttpClient::postMultipart(RequestOwner owner, std::string_view path, std::string_view boundary,
                               const Parameters& fields, const MultipartFile& file, Completion completion)
{
    enqueue(owner, multipartRequest(path, boundary, fields, file), std::move(completion));
}

void HttpClient::cancel(RequestOwner owner)
{
    net::NetworkThread::shared().cancel({m_id, owner}, [](const std::string&, const std::string&) { return true; });
}

void HttpClient::cancel(RequestOwner owner, std::string_view method, std::string_view path)
{
    // The lambda refers to this call's own arguments and must not be kept beyond the call.
    net::NetworkThread::shared().cancel({m_id, owner}, [&](const std::string& m, const std::string& url) {
        return equalsIgnoringCase(m, method) && pathMatches(url, path);
    });
}

HttpResult HttpClient::sendSynchronously(const HttpRequest& request)
{
    net::Transfer transfer(request);
    // Without a handle curl is not called at all; the failure code still goes through finish(), so
    // callers get an HttpResult either way. The transfer is not registered with the network
    // thread, so cancel() cannot reach it.
    CURLcode code = transfer.handle() ? curl_easy_perform(transfer.handle()) : CURLE_FAILED_INIT;
    return transfer.finish(code);
}

HttpResult HttpClient::getSynchronously(std::string_view url, std::chrono::milliseconds timeout)
{
    // The method stays at its default, GET, and no client's root or default headers apply.
    HttpRequest request;
    request.url = std::string(url);
    request.timeout = timeout;
    return sendSynchronously(request);
}

} // namespace lumora
