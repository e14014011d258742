/*
 * Carries out one HTTP request on a curl easy handle, keeping the reply in memory or writing it to
 * a part file that is renamed to its target on success. The constructor sets the handle up;
 * useCache and answerFromCache come before the transfer runs, curl then feeds onHeader and onBody,
 * and finish turns the outcome into an HttpResult. The callbacks cannot return an error of their
 * own, so they set flags and stop curl, and finish reads those flags. A part file left by a broken
 * download lets a later Transfer to the same target continue it.
 */
#include "platform/net/Transfer.h"

#include "platform/net/AsciiCase.h"
#include "platform/net/ErrorTexts.h"
#include "platform/net/HttpCachePolicy.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <unistd.h>

namespace lumora::net {

namespace {

// The targets of the downloads running now: two writers would interleave in one part file.
std::mutex g_targetsMutex;
std::set<std::string> g_targets;

// False when the path is already in the set, which means another download holds it.
bool claimTarget(const std::string& target)
{
    std::lock_guard lock(g_targetsMutex);
    return g_targets.insert(target).second;
}

void releaseTarget(const std::string& target)
{
    std::lock_guard lock(g_targetsMutex);
    g_targets.erase(target);
}

// Beside the target, so that the final rename stays within one directory.
std::string partPathOf(const std::string& target) { return target + ".part"; }

// Downloads land in the app's home, whose files are the user's alone.
std::FILE* openPrivately(const std::string& path, bool append)
{
    // The open flags decide between continuing and emptying the file, as fdopen truncates nothing.
    // The mode applies only when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    // A failed fdopen does not take the descriptor over, so it would leak.
    if (!file)
        ::close(fd);
    return file;
}

bool isHttpURL(std::string_view url)
{
    std::string head = lowercased(url.substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}

Error errorForCurl(CURLcode code, const std::string& url)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return urlError(URLErrorTimedOut, url);
    case CURLE_COULDNT_CONNECT:
        return urlError(URLErrorCannotConnectToHost, url);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return urlError(URLErrorCannotFindHost, url);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Also what curl says of a reply that is not HTTP at all.
        if (isHttpURL(url))
            return urlError(URLErrorBadServerResponse, url);
        return urlError(URLErrorBadURL, url);
    case CURLE_URL_MALFORMAT:
        return urlError(URLErrorBadURL, url);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
        return urlError(URLErrorBadServerResponse, url);
    default:
        return urlError(URLErrorNetworkConnectionLost, url);
    }
}

} // namespace

void ensureCurlReady()
{
    static std::once_flag once;
    // curl's global setup must be done before any handle is made; call_once also holds back other
    // threads until it is complete.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex g_watchMutex;
std::shared_ptr<std::function<void(const HttpRequest&)>> g_watcher;

void tellWatcher(const HttpRequest& request)
{
    std::shared_ptr<std::function<void(const HttpRequest&)>> watcher;
    {
        std::lock_guard lock(g_watchMutex);
        // The copy lets the watcher run with the lock free, so it may call watchRequestsSent
        // itself, and keeps it alive until the call ends.
        watcher = g_watcher;
    }
    if (watcher)
        (*watcher)(request);
}

Error urlError(long code, const std::string& url)
{
    return Error{kURLErrorDomain, code, {{"description", networkErrorText(kURLErrorDomain, code)}, {"url", url}}};
}

Transfer::Transfer(HttpRequest request, ReplyCaps caps)
    : m_request(std::move(request))
    , m_caps(caps)
{
    configure();
}

Transfer::Transfer(HttpRequest request, std::string targetPath, ReplyCaps caps)
    : m_request(std::move(request))
    , m_caps(caps)
    , m_targetPath(std::move(targetPath))
{
    // When the target is taken, configure is skipped: no handle is made, the watcher is not told,
    // and finish answers with URLErrorCannotCreateFile.
    m_targetBusy = !claimTarget(m_targetPath);
    if (!m_targetBusy)
        configure();
}

Transfer::~Transfer()
{
    // Only a claim this object made is given back; otherwise a refused download would free the
    // target of the one still running.
    if (!m_targetPath.empty() && !m_targetBusy)
        releaseTarget(m_targetPath);
    if (m_file)
        std::fclose(m_file);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    // After the handle's cleanup, because curl uses the list without copying it. A null list is
    // allowed.
    curl_slist_free_all(m_headerList);
}

void Transfer::useCache(std::shared_ptr<URLCache> cache)
{
    // Downloads to a file never take part in the cache.
    if (cache && m_targetPath.empty())
        m_cacheExchange.emplace(std::move(cache), m_request);
}

std::optional<HttpResult> Transfer::answerFromCache()
{
    if (!m_cacheExchange || !m_easy)
        return std::nullopt;
    if (auto answer = m_cacheExchange->answerFromCache())
        return answer;
    // With no answer from the cache, the request goes out with the exchange's headers added to
    // those set in configure, so this must run before the handle is given to curl.
    for (const auto& [name, value] : m_cacheExchange->revalidationHeaders())
        m_headerList = curl_slist_append(m_headerList, (name + ": " + value).c_str());
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    return std::nullopt;
}

void Transfer::configure()
{
    tellWatcher(m_request);
    ensureCurlReady();
    m_easy = curl_easy_init();
    if (!m_easy)
        return;
    CURL* e = m_easy;
    curl_easy_setopt(e, CURLOPT_URL, m_request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // curl sends a request again by itself when a reused connection turns out to be dead. A new
    // connection rules that out for requests that must not go twice.
    if (!mayBeResent(m_request))
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    // Zero would mean no time limit to curl, so a timeout of 0 becomes 1 ms.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, m_request.timeout.count())));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    // curl keeps this pointer, so the object must stay at its address once configured.
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

    const std::string& method = m_request.method;
    if (method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // The body options below already make the request a POST; for another method, such as PUT,
        // only the verb is replaced.
        if (method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        // The size is given because a body may contain zero bytes, where curl would otherwise stop
        // counting. The bytes are not copied, so m_request must keep them until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
        // Never a null pointer: curl would then read the body from stdin.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_request.body.empty() ? "" : reinterpret_cast<const char*>(m_request.body.data()));
    }

    if (m_targetPath.empty()) {
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    } else {
        std::error_code ec;
        // A part of 1000 bytes gives the range "1000-", which asks for everything from the byte
        // after it. A missing part gives an error here and a request for the whole file.
        auto have = std::filesystem::file_size(partPathOf(m_targetPath), ec);
        m_resumeFrom = ec ? 0 : have;
        if (m_resumeFrom > 0)
            curl_easy_setopt(e, CURLOPT_RANGE, (std::to_string(m_resumeFrom) + "-").c_str());
    }

    // No "Expect: 100-continue" round trip before a body.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    for (const auto& [name, value] : m_request.headers)
        m_headerList = curl_slist_append(m_headerList, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headerList);
}

// Gets one header line a call: "Content-Type: text/html" with its line end is stored as
// "Content-Type" and "text/html". The blank line that ends the headers has no colon and is
// skipped. Returning less than the full size would make curl abort.
size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        t->m_response.headers.clear(); // a new response (after a redirect or an interim reply)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        t->m_response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<Transfer*>(self);
    size_t length = size * count;
    long status = t->statusSoFar();
    // A download's file takes the bytes of a success; an error page stays in memory.
    const bool toFile = !t->m_targetPath.empty() && status >= 200 && status < 300;
    // Returning 0 for a block that holds bytes stops the transfer with a write error; the flag
    // tells finish the real cause.
    if (t->passesCap(length, toFile)) {
        (toFile ? t->m_fileTooLarge : t->m_bodyTooLarge) = true;
        return 0;
    }
    t->m_received += length;
    if (toFile) {
        t->writeToFile(data, length);
        return t->m_fileFailed ? 0 : length;
    }
    try {
        t->m_response.body.insert(t->m_response.body.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        t->m_bodyTooLarge = true;
        return 0;
    }
    return length;
}

long Transfer::statusSoFar() const
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Whether `length` more bytes, or the length the server announced, pass the reply's cap. A
// continued download counts the part it continues.
bool Transfer::passesCap(size_t length, bool toFile) const
{
    const uint64_t cap = toFile ? m_caps.download : m_caps.inMemory;
    const uint64_t before = toFile && statusSoFar() == 206 ? m_resumeFrom : 0;
    curl_off_t announced = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // With a cap of 100, a part of 60 and a 206 reply announcing 50, the sum is 110, so the first
    // block is refused instead of the one that crosses the cap. An unknown length is -1 and leaves
    // only the bytes counted so far.
    return before + m_received + length > cap || (announced > 0 && before + uint64_t(announced) > cap);
}

// Writes a download's bytes to its part file.
void Transfer::writeToFile(const char* data, size_t length)
{
    const long status = statusSoFar();
    if (!m_file && !m_fileFailed) {
        // 206 continues the part we have; any other success carries the whole file.
        m_file = openPrivately(partPathOf(m_targetPath), status == 206);
        m_fileFailed = !m_file;
    }
    // Buffered bytes may fail only later, when the file is closed, which is why finishDownload
    // checks fclose as well.
    if (m_file && std::fwrite(data, 1, length, m_file) != length)
        m_fileFailed = true;
}

void Transfer::finishDownload(std::optional<Error>& error)
{
    const std::string part = partPathOf(m_targetPath);
    if (!m_file) // an empty body: the part we have (or an empty file) is the whole file
        m_file = openPrivately(part, true);
    bool written = m_file && std::fclose(m_file) == 0 && !m_fileFailed;
    // The stream is gone even when fclose fails, so finish must not find it and close it again.
    m_file = nullptr;
    if (!written) {
        error = urlError(URLErrorCannotWriteToFile, m_request.url);
        return;
    }
    std::error_code ec;
    // The rename replaces an existing target in one step, so its path never shows a half-written
    // download.
    std::filesystem::rename(part, m_targetPath, ec);
    if (ec)
        error = urlError(URLErrorCannotMoveFile, m_request.url);
}

// Handles a resume the server refuses with 416, as when the part has 500 bytes but the resource
// now has 300. The part is deleted and the counters and the reply are reset, so the same handle
// can fetch the whole file. It does so once at most; true tells the caller to run the handle
// again.
bool Transfer::restartAfresh(CURLcode code)
{
    if (code != CURLE_OK || m_resumeFrom == 0 || m_restarted || statusSoFar() != 416)
        return false;
    m_restarted = true;
    std::error_code ignored;
    std::filesystem::remove(partPathOf(m_targetPath), ignored);
    m_resumeFrom = 0;
    m_received = 0;
    m_response = HttpResponse{};
    // Null removes the range, so the request asks for the whole file.
    curl_easy_setopt(m_easy, CURLOPT_RANGE, nullptr);
    return true;
}

HttpResult Transfer::finish(CURLcode code)
{
    HttpResult result;
    if (m_targetBusy) {
        result.error = urlError(URLErrorCannotCreateFile, m_request.url);
        return result;
    }
    if (!m_easy) {
        result.error = urlError(URLErrorBadURL, m_request.url);
        return result;
    }
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_response.statusCode);
    if (code != CURLE_OK) {
        // The flags come before curl's code, which would only say that a callback refused the
        // bytes.
        if (m_bodyTooLarge || m_fileTooLarge)
            result.error = urlError(URLErrorDataLengthExceedsMaximum, m_request.url);
        else if (m_fileFailed)
            result.error = urlError(URLErrorCannotWriteToFile, m_request.url);
        else
            result.error = errorForCurl(code, m_request.url);
    } else if (m_response.statusCode >= 400) {
        auto status = std::to_string(m_response.statusCode);
        // The reply's body and headers are still handed over with the error, so the caller can
        // read what the server said.
        result.error = urlError(URLErrorBadServerResponse, m_request.url);
        result.error->userInfo["description"] = httpStatusText(m_response.statusCode);
        result.error->userInfo["statusCode"] = status;
    } else if (!m_targetPath.empty()) {
        finishDownload(result.error);
    }
    // Still open when a download broke off midway. Closing it flushes what arrived, and the part
    // stays on disk for a later resume.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_fileTooLarge) { // continuing it could only pass the cap again
        std::error_code ignored;
        std::filesystem::remove(partPathOf(m_targetPath), ignored);
    }
    result.response = std::move(m_response);
    // What a redirect led to belongs to another URL, and the redirect itself may not last; a
    // change of the resource counts however it was answered.
    long redirects = 0;
    curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (m_cacheExchange && (redirects == 0 || invalidatesKeptResponse(m_request)))
        return m_cacheExchange->complete(std::move(result));
    return result;
}

} // namespace lumora::net

namespace lumora {

void watchRequestsSent(std::function<void(const HttpRequest&)> watcher)
{
    std::lock_guard lock(net::g_watchMutex);
    // An empty function removes the watcher. A call already under way holds its own copy, so the
    // old watcher may still be running after this returns.
    net::g_watcher = watcher ? std::make_shared<std::function<void(const HttpRequest&)>>(std::move(watcher)) : nullptr;
}

} // namespace lumora
