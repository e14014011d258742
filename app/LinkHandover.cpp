#include "app/LinkHandover.h"

#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <poll.h>
#include <semaphore>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace lumora::LinkHandover {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

constexpr const char* kAppScheme = "lumora://";
constexpr size_t kMostLink = 8192;
constexpr const char* kTaken = "ok\n";

bool addressOf(const std::filesystem::path& file, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string path = file.string();
    if (path.size() >= sizeof(address.sun_path))
        return false;
    path.copy(address.sun_path, path.size());
    return true;
}

// Everything the peer sends until it stops sending, at most `most` bytes (and one more, to tell
// that there was more); nothing when the deadline comes first.
std::optional<std::string> readAll(int fd, size_t most, Deadline deadline)
{
    std::string text;
    char chunk[1024];
    while (text.size() <= most) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, size_t(n));
    }
    return text;
}

void serveOne(int peer, const std::function<void(const std::string&)>& open, std::chrono::milliseconds limit)
{
    std::string link = readAll(peer, kMostLink, std::chrono::steady_clock::now() + limit).value_or("");
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r'))
        link.pop_back();
    if (link.size() <= kMostLink && link.rfind(kAppScheme, 0) == 0 && link.find('\n') == std::string::npos) {
        RunLoop::main().post([open, link] { open(link); });
        (void)(::send(peer, kTaken, 3, MSG_NOSIGNAL) > 0);
    }
    ::close(peer);
}

} // namespace

std::filesystem::path socketFile(const std::filesystem::path& home) { return home / "lumora.socket"; }

namespace {

// A new socket, and the address of the home's: -1 when the path is too long for an address.
int socketFor(const std::filesystem::path& home, sockaddr_un& address)
{
    if (!addressOf(socketFile(home), address))
        return -1;
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

} // namespace

bool serve(const std::filesystem::path& home, std::function<void(const std::string&)> open,
           std::chrono::milliseconds exchangeLimit)
{
    sockaddr_un address;
    const int fd = socketFor(home, address);
    if (fd < 0)
        return false;
    // One left by a process that ended without removing it; the home's lock says none runs.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    // Runs until the process ends, waiting in accept: it touches nothing else meanwhile.
    std::thread([fd, open = std::move(open), exchangeLimit] {
        auto places = std::make_shared<std::counting_semaphore<kMostSenders>>(kMostSenders);
        for (;;) {
            places->acquire();
            const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0) {
                std::thread([peer, open, exchangeLimit, places] {
                    serveOne(peer, open, exchangeLimit);
                    places->release();
                }).detach();
                continue;
            }
            places->release();
            if (errno != EINTR && errno != ECONNABORTED)
                return;
        }
    }).detach();
    return true;
}

void stopServing(const std::filesystem::path& home) { ::unlink(socketFile(home).c_str()); }

bool send(const std::filesystem::path& home, const std::string& link)
{
    sockaddr_un address;
    const int fd = socketFor(home, address);
    if (fd < 0)
        return false;
    // The running program may first wait for a place, then give the exchange its limit. The
    // socket's own time-out bounds the connect (a full backlog) and the write.
    const auto patience = 2 * kExchangeLimit;
    timeval limit{std::chrono::duration_cast<std::chrono::seconds>(patience).count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const Deadline deadline = std::chrono::steady_clock::now() + patience;
    bool taken = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                 && ::send(fd, link.data(), link.size(), MSG_NOSIGNAL) == ssize_t(link.size())
                 && ::shutdown(fd, SHUT_WR) == 0 && readAll(fd, 16, deadline) == kTaken;
    ::close(fd);
    return taken;
}

} // namespace lumora::LinkHandover
