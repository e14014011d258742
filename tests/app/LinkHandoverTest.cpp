// The link hand-over's socket: a sender that dawdles is cut off at the exchange's limit and holds
// up no other sender.
#include "app/LinkHandover.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A sender connected to the socket that writes its link a byte at a time, one every `every`,
// until the program hangs up on it.
class DawdlingSender {
public:
    // Connects on the calling thread, so connected() has its answer as soon as the object exists.
    // The writing thread starts last, once the descriptor and the flag it reads are set.
    DawdlingSender(const fs::path& socket, std::string link, std::chrono::milliseconds every)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds, and the zeroed address supplies the
        // terminator.
        socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        m_thread = std::thread([this, link = std::move(link), every] { dawdle(link, every); });
    }
    // Wakes the writer out of its pause and joins it before the descriptor is closed, so no send
    // can hit a number that was closed or given to something else.
    ~DawdlingSender()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
        ::close(m_fd);
    }
    bool connected() const { return m_connected; }
    // Waits (bounded real time) until the program has hung up.
    bool waitUntilHungUp(std::chrono::seconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_hungUp; });
    }

private:
    // Holds the mutex except during the pause between bytes, which is when the destructor and
    // waitUntilHungUp() get their turn. A hang-up is noticed by the next send that fails, so it
    // shows up to one interval late.
    void dawdle(const std::string& link, std::chrono::milliseconds every)
    {
        std::unique_lock lock(m_mutex);
        for (size_t i = 0; m_connected && !m_stop; ++i) {
            // The index wraps, so the sender never runs out of bytes: 13 characters at 50 ms last
            // about 650 ms, and a limit of 1 s falls in the second round. MSG_NOSIGNAL turns a
            // closed peer into an error return where SIGPIPE would end the test process.
            if (::send(m_fd, &link[i % link.size()], 1, MSG_NOSIGNAL) != 1) {
                m_hungUp = true;
                m_changed.notify_all();
                return;
            }
            m_changed.wait_for(lock, every, [&] { return m_stop; });
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_hungUp = false;
    std::thread m_thread;
};

} // namespace

TEST(LinkHandover, ASenderThatDawdlesIsCutOffAndHoldsUpNoOther)
{
    const auto home = lumora::AppFolders::home() / "handover-dawdler";
    fs::create_directories(home);
    auto opened = std::make_shared<std::vector<std::string>>();
    ASSERT_TRUE(lumora::LinkHandover::serve(home, [opened](const std::string& link) { opened->push_back(link); }, 1s));

    // The dawdler connects first, so a server that finished one sender before turning to the next
    // would keep the second waiting.
    DawdlingSender dawdler(lumora::LinkHandover::socketFile(home), "lumora://slow", 50ms);
    ASSERT_TRUE(dawdler.connected());
    EXPECT_TRUE(lumora::LinkHandover::send(home, "lumora://handed")) << "served while the other dawdles";
    EXPECT_TRUE(lumora::RunLoop::main().runUntil([&] { return !opened->empty(); }, 10s));

    EXPECT_TRUE(dawdler.waitUntilHungUp(10s)) << "cut off at the exchange's limit";
    // Runs what is still queued on the main loop before the comparison, so a link opened late from
    // the dawdler's bytes would be in the list.
    lumora::RunLoop::main().runPending();
    EXPECT_EQ(*opened, std::vector<std::string>{"lumora://handed"}) << "nothing of the dawdler's is opened";
    lumora::LinkHandover::stopServing(home);
}
