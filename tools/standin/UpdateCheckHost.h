#pragma once
#include "tools/standin/LoopbackHost.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The latest version the update-check host offers.
struct PublishedVersion {
    std::string version;
    std::string description;
    std::string setupFile;
    // The `forceUpdate` member as it is sent; null leaves it out (which forces the update).
    nlohmann::json forceUpdate = 0;
    std::string publishDate = "2026-12-01";
};

// The update-check host on loopback: "/baseinfo/versionUpdateCheck.do" answers the question
// posted as "versionInfo=" and JSON with the published version when it is newer than the one
// asked about, else a status 0 without a version. Tests set the published version or a raw
// reply, and read every question asked.
class UpdateCheckHost {
public:
    static constexpr const char* kPath = "/baseinfo/versionUpdateCheck.do";

    UpdateCheckHost();

    bool start(int port = 0) { return m_host.start(port); }
    void stop() { m_host.stop(); }
    // "http://127.0.0.1:<port>/"
    std::string root() const { return m_host.root(); }

    void setLatest(std::optional<PublishedVersion> latest);
    // Answers every question with this status and body instead (an error page, broken JSON).
    void setRawReply(int status, std::string body);

    // The questions received: the JSON after "versionInfo=" (null when there was none).
    std::vector<nlohmann::json> questions() const;
    bool waitForQuestions(size_t count, std::chrono::milliseconds timeout) const;

    // Whether dotted version `a` is newer than `b`, part by part as numbers.
    static bool isNewer(const std::string& a, const std::string& b);

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<nlohmann::json> m_questions;
    std::optional<PublishedVersion> m_latest;
    std::optional<std::pair<int, std::string>> m_raw;
    LoopbackHost m_host;
};

} // namespace lumora
