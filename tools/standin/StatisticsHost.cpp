/*
 * Records each statistics post and answers it with the status and body last given to setReply.
 * handle parses the content and checks its signature on the request's thread, then stores the post
 * and wakes waitForPosts. The posts and the reply are shared with the callers' threads under
 * m_mutex. Malformed content or a wrong signature shows only in the recorded post, never in the
 * reply.
 */
#include "tools/standin/StatisticsHost.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <cstdio>

namespace lumora {
namespace {

std::string lowerMd5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating null that snprintf writes.
    char pair[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// A missing member or one that is no string, such as a numeric time, reads as empty text.
std::string textMember(const nlohmann::json& record, const char* key)
{
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

StatisticsHost::StatisticsHost(const SharedConstants& constants)
    : m_constants(constants), m_host([this](const httplib::Request& req, httplib::Response& res) { handle(req, res); })
{
}

std::string StatisticsHost::signatureOf(const nlohmann::json& record, const SharedConstants& constants)
{
    // The parts are joined in this order with no separator: productid "7" and time "12" give "7",
    // the app key, "12", the deviceid, then the constant.
    std::string signedText;
    for (const std::string& part : {textMember(record, "productid"), constants.statisticsAppKey,
                                    textMember(record, "time"), textMember(record, "deviceid")})
        signedText += part;
    return lowerMd5(signedText + constants.statisticsSignConstant);
}

// The body is "content=" and the JSON text as it stands: it is read raw, not form-decoded.
void StatisticsHost::handle(const httplib::Request& req, httplib::Response& res)
{
    StatisticsPost post{req.path, req.body, nullptr, false};
    constexpr std::string_view kField = "content=";
    if (req.body.rfind(kField, 0) == 0)
        post.content = nlohmann::json::parse(req.body.substr(kField.size()), nullptr, false);
    // Unparsable JSON ends up null, like a body without the prefix.
    if (post.content.is_discarded())
        post.content = nullptr;
    // The record's "appkey" carries the signature, not the key itself.
    if (post.content.is_object())
        post.signatureValid = textMember(post.content, "appkey") == signatureOf(post.content, m_constants);
    int status;
    std::string body;
    {
        // One lock covers status and body, so a concurrent setReply cannot mix two replies.
        std::lock_guard lock(m_mutex);
        m_posts.push_back(std::move(post));
        status = m_replyStatus;
        body = m_replyBody;
    }
    m_changed.notify_all();
    res.status = status;
    res.set_content(body, "text/html; charset=utf-8");
}

void StatisticsHost::setReply(int status, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_replyStatus = status;
    m_replyBody = std::move(body);
}

std::vector<StatisticsPost> StatisticsHost::posts() const
{
    std::lock_guard lock(m_mutex);
    return m_posts;
}

bool StatisticsHost::waitForPosts(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Posts already recorded count, so this may return at once; false means the timeout passed
    // first.
    return m_changed.wait_for(lock, timeout, [&] { return m_posts.size() >= count; });
}

void StatisticsHost::clearPosts()
{
    std::lock_guard lock(m_mutex);
    m_posts.clear();
}

} // namespace lumora
