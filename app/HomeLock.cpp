#include "app/HomeLock.h"

#include "platform/foundation/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumora {

HomeLock HomeLock::take(const std::filesystem::path& home)
{
    if (!createPrivateFolders(home))
        return {Outcome::Failed, "cannot make the home folder " + home.string()};
    const auto file = lockFile(home);
    // Never closed: the descriptor holds the lock for the life of the process.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {Outcome::Failed, "cannot write in the home folder " + home.string() + ": " + std::strerror(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        std::string holder;
        if (auto bytes = readWholeFile(file))
            holder.assign(bytes->begin(), bytes->end());
        ::close(fd);
        if (why == EWOULDBLOCK)
            return {Outcome::HeldElsewhere, holder.substr(0, holder.find('\n'))};
        return {Outcome::Failed, "cannot lock " + file.string() + ": " + std::strerror(why)};
    }
    // The holder's id, for the message of a second launch; without it the message names none.
    const std::string pid = std::to_string(::getpid()) + "\n";
    (void)(::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0);
    return {Outcome::Taken, {}};
}

} // namespace lumora
