#include "app/LinkHandover.h"

#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace lumora::LinkHandover {
namespace {

constexpr const char* kAppScheme = "lumora://";
constexpr size_t kMostLink = 8192;
constexpr const char* kTaken = "ok\n";
// Neither side waits for a peer that says nothing longer than this.
constexpr int kPeerSeconds = 5;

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

void limitWaits(int fd)
{
    timeval limit{kPeerSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Everything the peer sends until it stops sending, at most `most` bytes.
std::string readAll(int fd, size_t most)
{
    std::string text;
    char chunk[1024];
    ssize_t n = 0;
    while (text.size() <= most && (n = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, size_t(n));
    return text;
}

void serveOne(int peer, const std::function<void(const std::string&)>& open)
{
    limitWaits(peer);
    std::string link = readAll(peer, kMostLink);
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r'))
        link.pop_back();
    if (link.size() <= kMostLink && link.rfind(kAppScheme, 0) == 0 && link.find('\n') == std::string::npos) {
        RunLoop::main().post([open, link] { open(link); });
        (void)(::write(peer, kTaken, 3) > 0);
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

bool serve(const std::filesystem::path& home, std::function<void(const std::string&)> open)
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
    std::thread([fd, open = std::move(open)] {
        for (;;) {
            const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0)
                serveOne(peer, open);
            else if (errno != EINTR && errno != ECONNABORTED)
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
    limitWaits(fd);
    bool taken = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                 && ::write(fd, link.data(), link.size()) == ssize_t(link.size()) && ::shutdown(fd, SHUT_WR) == 0
                 && readAll(fd, 16) == kTaken;
    ::close(fd);
    return taken;
}

} // namespace lumora::LinkHandover
