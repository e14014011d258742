#pragma once
#include "tools/standin/LoopbackHost.h"
#include "tools/standin/SharedConstants.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace lumora {

// One report as the statistics host received it.
struct StatisticsPost {
    std::string path;          // "/postClientData.php", "/postEvent.php", ...
    std::string body;          // as sent: "content=" and the JSON text
    nlohmann::json content;    // the JSON text parsed; null when the body held none
    bool signatureValid = false; // `appkey` is the signature over the record's own fields
};

// The statistics host on loopback: takes the agent's four report posts, checks each record's
// signature and keeps every post for tests to read. Any path answers; the reply's status and
// body can be set (an error page, a body that is not JSON).
class StatisticsHost {
public:
    explicit StatisticsHost(const SharedConstants& constants);

    bool start(int port = 0) { return m_host.start(port); }
    void stop() { m_host.stop(); }
    // "http://127.0.0.1:<port>/": the report paths follow it.
    std::string root() const { return m_host.root(); }

    void setReply(int status, std::string body);

    std::vector<StatisticsPost> posts() const;
    // Waits (real time, bounded) until `count` posts have arrived.
    bool waitForPosts(size_t count, std::chrono::milliseconds timeout) const;
    void clearPosts();

    // The lower-case MD5 of the product id, the app key, the time and the device id (each
    // when not empty) and the signature constant.
    static std::string signatureOf(const nlohmann::json& record, const SharedConstants& constants);

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    SharedConstants m_constants;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<StatisticsPost> m_posts;
    int m_replyStatus = 200;
    std::string m_replyBody = R"({"status":0})";
    LoopbackHost m_host;
};

} // namespace lumora
