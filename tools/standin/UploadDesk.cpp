/*
 * Stores uploaded pictures in memory by web path, along with the photo records of each user. An
 * upload call passes the caller, file part and format checks in that order before `addPhoto`
 * stores it, while avatars go straight into the same picture map. Records carry addresses that
 * begin with the web root mark, whereas the map's keys begin with "/" instead, and `picture` looks
 * them up in that form.
 */
#include "tools/standin/UploadDesk.h"

#include "tools/standin/MethodArgs.h"
#include "tools/standin/ServiceMethods.h"

namespace lumora {
namespace UploadDeskDetail {

constexpr std::string_view kWebRootMark = "${WEB_ROOT}";

bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace UploadDeskDetail

using UploadDeskDetail::kWebRootMark;
using UploadDeskDetail::startsWith;

UploadDesk::UploadDesk(KnownUser knownUser, PhotoAdded photoAdded)
    : m_knownUser(std::move(knownUser)), m_photoAdded(std::move(photoAdded))
{
}

void UploadDesk::registerWith(ServiceMethods& methods)
{
    methods.handle("MobileService.PhotoService.uploadPhoto",
                   [this](const MethodCall& c) { return uploadPhoto(c.uid, c.files); });
}

bool UploadDesk::isPicture(const std::string& bytes)
{
    static const std::string png = "\x89PNG\r\n\x1a\n";
    // The leading bytes alone decide, eight for PNG and three for JPEG; the file's name plays no
    // part.
    return startsWith(bytes, png) || startsWith(bytes, "\xff\xd8\xff");
}

nlohmann::json UploadDesk::uploadPhoto(const std::string& caller, const UploadedFiles* files)
{
    if (caller.empty() || !m_knownUser(caller))
        return refusal("请先登录");
    auto part = files ? files->find("photo") : UploadedFiles::const_iterator();
    // `!files` must come first: without files, `part` is an empty iterator that may not be
    // compared or dereferenced.
    if (!files || part == files->end() || part->second.content.empty())
        return refusal("请选择图片");
    if (!isPicture(part->second.content))
        return refusal("图片格式错误");
    return success(addPhoto(caller, part->second.content));
}

nlohmann::json UploadDesk::addPhoto(const std::string& userId, std::string picture)
{
    nlohmann::json record;
    {
        std::lock_guard lock(m_mutex);
        // One counter serves all users, so ids are unique across them: if user "7" sends the first
        // photo, it is kept at "/img/upload/7-1.png".
        const std::string id = std::to_string(++m_lastPhoto);
        const std::string path = "img/upload/" + userId + "-" + id + ".png";
        m_pictures["/" + path] = std::move(picture);
        record = {{"photoId", id},
                  {"userId", userId},
                  {"url", std::string(kWebRootMark) + path},
                  {"urlThumb", std::string(kWebRootMark) + path},
                  {"praiseCount", 0},
                  {"discussCount", 0},
                  {"hasParise", 0}};
        m_photos[userId].push_back(record);
    }
    // Called after the lock is released, so the callback may itself call this desk, for example
    // `photosOf`, without a deadlock.
    if (m_photoAdded)
        m_photoAdded(userId, record);
    return record;
}

std::vector<nlohmann::json> UploadDesk::photosOf(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_photos.find(userId);
    return it == m_photos.end() ? std::vector<nlohmann::json>() : it->second;
}

void UploadDesk::keepAvatar(const std::string& logoUrl, std::string picture)
{
    // An address outside the web root is ignored. "${WEB_ROOT}img/avatar/7.png" is kept as
    // "/img/avatar/7.png", replacing any picture already there.
    if (!startsWith(logoUrl, kWebRootMark))
        return;
    std::lock_guard lock(m_mutex);
    m_pictures["/" + logoUrl.substr(kWebRootMark.size())] = std::move(picture);
}

std::optional<std::string> UploadDesk::picture(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_pictures.find(path);
    if (it == m_pictures.end())
        return std::nullopt;
    return it->second;
}

} // namespace lumora
