/*
 * Records each incoming question, then answers it from what the setters left: a raw reply first,
 * then a 404 for a foreign path, then the version comparison. The handler copies that state under
 * the mutex and writes the response after releasing it, so a setter affects only requests that
 * have not yet taken their copy. Waiting callers are woken through the condition variable.
 */
#include "tools/standin/UpdateCheckHost.h"

#include <httplib.h>

#include <sstream>

namespace lumora {
namespace {

std::vector<long> versionParts(const std::string& version)
{
    std::vector<long> parts;
    std::istringstream in(version);
    // `strtol` stops at the first non-digit, so "3b" counts as 3 and "beta" as 0; an empty version
    // has no parts.
    for (std::string part; std::getline(in, part, '.');)
        parts.push_back(std::strtol(part.c_str(), nullptr, 10));
    return parts;
}

} // namespace

UpdateCheckHost::UpdateCheckHost()
    : m_host([this](const httplib::Request& req, httplib::Response& res) { handle(req, res); })
{
}

bool UpdateCheckHost::isNewer(const std::string& a, const std::string& b)
{
    auto left = versionParts(a), right = versionParts(b);
    // Padding the shorter one with zeros makes "1.2" equal to "1.2.0". The vectors then compare
    // from the left, so "1.10" is newer than "1.9".
    left.resize(std::max(left.size(), right.size()));
    right.resize(left.size());
    return left > right;
}

void UpdateCheckHost::handle(const httplib::Request& req, httplib::Response& res)
{
    nlohmann::json question = nullptr;
    constexpr std::string_view kField = "versionInfo=";
    if (req.body.rfind(kField, 0) == 0)
        question = nlohmann::json::parse(req.body.substr(kField.size()), nullptr, false);
    // With exceptions off, broken JSON comes back as a discarded value; it is stored as null, like
    // a body without the field.
    if (question.is_discarded())
        question = nullptr;
    std::optional<PublishedVersion> latest;
    std::optional<std::pair<int, std::string>> raw;
    {
        std::lock_guard lock(m_mutex);
        // Stored before the path is checked, so requests to other paths count in
        // `waitForQuestions` too.
        m_questions.push_back(question);
        latest = m_latest;
        raw = m_raw;
    }
    m_changed.notify_all();
    if (raw) {
        res.status = raw->first;
        res.set_content(raw->second, "text/html; charset=utf-8");
        return;
    }
    if (req.path != kPath) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    nlohmann::json answer = {{"status", 0}, {"code", "ok"}};
    // A question without a version compares as "", so a published "1.0" is offered.
    const std::string asked = question.is_object() ? question.value("version", "") : "";
    if (latest && isNewer(latest->version, asked)) {
        answer["version"] = latest->version;
        answer["description"] = latest->description;
        answer["setupFile"] = latest->setupFile;
        answer["publishDate"] = latest->publishDate;
        if (!latest->forceUpdate.is_null())
            answer["forceUpdate"] = latest->forceUpdate;
    }
    res.set_content(answer.dump(), "application/json; charset=utf-8");
}

void UpdateCheckHost::setLatest(std::optional<PublishedVersion> latest)
{
    std::lock_guard lock(m_mutex);
    m_latest = std::move(latest);
}

void UpdateCheckHost::setRawReply(int status, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_raw = std::make_pair(status, std::move(body));
}

std::vector<nlohmann::json> UpdateCheckHost::questions() const
{
    std::lock_guard lock(m_mutex);
    return m_questions;
}

bool UpdateCheckHost::waitForQuestions(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Questions that came before the call count as well; false means the time ran out with fewer.
    return m_changed.wait_for(lock, timeout, [&] { return m_questions.size() >= count; });
}

} // namespace lumora
