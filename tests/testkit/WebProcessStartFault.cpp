// Preloaded (LD_PRELOAD) into a program under test, and so into every process it starts: the
// first web process to start once the test has created the file named by
// LUMORA_KILL_WEB_PROCESS_AT_START takes the file away and is killed at once, before its main
// runs: as one killed in its first moments, or failing to load a library, would be.
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool isWebProcess()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const char* name = std::strrchr(path, '/');
    return name && std::strcmp(name + 1, "WebKitWebProcess") == 0;
}

__attribute__((constructor)) void killWhenArmed()
{
    const char* armed = std::getenv("LUMORA_KILL_WEB_PROCESS_AT_START");
    // Removing the file is what arms one process alone.
    if (armed && isWebProcess() && unlink(armed) == 0)
        raise(SIGKILL);
}

} // namespace
