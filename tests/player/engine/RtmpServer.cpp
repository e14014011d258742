/*
 * Runs nginx and ffmpeg as child processes and holds the constructor until a stream is being
 * published or a step has failed. The order matters: the notice body and the configuration must be
 * there before nginx starts, and nginx must accept connections before ffmpeg is started. The
 * publish notice that reaches m_notices is the sign that nginx has seen the publisher. A child
 * that fails to start leaves running() false.
 */
#include "tests/player/engine/RtmpServer.h"

#include "tests/player/engine/LoopbackListener.h"
#include "tests/player/engine/MediaFixtures.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace lumora::test {

namespace {

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

pid_t spawn(std::vector<std::string> arguments, const std::string& log)
{
    std::vector<char*> argv;
    // The pointers lead into the by-value strings, which live until the spawn is done; the list
    // must end in a null.
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Descriptor 2 copies 1, so this must follow the open that points 1 at the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void end(pid_t& pid)
{
    // A pid of -1 must not reach kill, which would then signal every process it may. The check
    // also lets a second call do nothing, as when the destructor runs after the constructor gave
    // up on nginx.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

RtmpServer::RtmpServer(const std::string& fixture)
{
    m_dir = (std::filesystem::temp_directory_path() / ("lumora-rtmp-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(m_dir);
    m_port = LoopbackListener().port; // free again once the listener is gone
    // The body must not be empty: m_notices would answer 404, which nginx takes as a refusal.
    m_notices.put("publish", "ok");
    const std::string config = m_dir + "/nginx.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // nginx reads it. With no daemon and no master process, the spawned pid is the server itself.
    // The notice uses GET because m_notices registers no handler for other methods.
    std::ofstream(config) << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
                          << "daemon off;\nmaster_process off;\n"
                          << "pid " << m_dir << "/nginx.pid;\n"
                          << "error_log " << m_dir << "/error.log;\n"
                          << "events {}\n"
                          << "rtmp { server { listen 127.0.0.1:" << m_port << ";\n"
                          << "  application live { live on; notify_method get; on_publish "
                          << m_notices.url("/media/publish") << "; }\n"
                          << "} }\n";
    m_nginx = spawn({"nginx", "-p", m_dir, "-c", config}, m_dir + "/nginx.out");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_nginx > 0 && !accepts(m_port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    if (!accepts(m_port)) {
        end(m_nginx);
        return;
    }
    m_publisher = spawn({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re", "-stream_loop", "-1",
                         "-i", mediaFixture(fixture), "-c", "copy", "-f", "flv", url("/live/room")},
                        m_dir + "/ffmpeg.out");
    // ffmpeg takes its time to start on a busy machine.
    m_published = m_publisher > 0 && m_notices.waitForRequest("/media/publish", std::chrono::seconds(30));
}

RtmpServer::~RtmpServer()
{
    end(m_publisher);
    end(m_nginx);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::string RtmpServer::url(const std::string& path) const
{
    return "rtmp://127.0.0.1:" + std::to_string(m_port) + path;
}

} // namespace lumora::test
