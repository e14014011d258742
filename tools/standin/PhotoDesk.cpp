#include "tools/standin/PhotoDesk.h"

#include "tools/standin/DrawnPng.h"
#include "tools/standin/MethodArgs.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumora {
namespace {

using nlohmann::json;

constexpr const char* kAlbumPath = "album/";
constexpr const char* kAlbumThumbPath = "album/thumb/";

// The number after the last "-" of a photo id, which picks the picture's colour.
int photoNumber(const std::string& photoId)
{
    const auto dash = photoId.rfind('-');
    return std::atoi(photoId.c_str() + (dash == std::string::npos ? 0 : dash + 1));
}

// The photo's number in white seven-segment digits across the middle of the picture (drawn
// with rectangles, so that no font is needed).
void drawNumber(cairo_t* cr, int w, int h, int number)
{
    static const char* const kSegments[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    const std::string digits = std::to_string(std::max(0, number));
    const double dh = h * 0.4, dw = dh * 0.5, t = dh * 0.12, gap = dw * 0.4;
    const double total = digits.size() * dw + (digits.size() - 1) * gap;
    double x = (w - total) / 2;
    const double y = (h - dh) / 2;
    for (char c : digits) {
        for (const char* seg = kSegments[c - '0']; *seg; ++seg) {
            switch (*seg) {
            case 'a': cairo_rectangle(cr, x, y, dw, t); break;
            case 'b': cairo_rectangle(cr, x + dw - t, y, t, dh / 2); break;
            case 'c': cairo_rectangle(cr, x + dw - t, y + dh / 2, t, dh / 2); break;
            case 'd': cairo_rectangle(cr, x, y + dh - t, dw, t); break;
            case 'e': cairo_rectangle(cr, x, y + dh / 2, t, dh / 2); break;
            case 'f': cairo_rectangle(cr, x, y, t, dh / 2); break;
            case 'g': cairo_rectangle(cr, x, y + (dh - t) / 2, dw, t); break;
            }
        }
        x += dw + gap;
    }
    cairo_fill(cr);
}

std::string drawAlbumPicture(int w, int h, int number)
{
    return drawnPng(w, h, false, [&](cairo_t* cr) {
        const double hue = std::fmod(number * 0.13, 1.0);
        cairo_set_source_rgb(cr, 0.3 + 0.6 * hue, 0.75 - 0.4 * hue, 0.4 + 0.5 * std::fmod(hue + 0.5, 1.0));
        cairo_paint(cr);
        // A white frame, so that a test can tell the whole picture from a part of it.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, std::max(2.0, w / 60.0));
        cairo_rectangle(cr, w * 0.05, h * 0.05, w * 0.9, h * 0.9);
        cairo_stroke(cr);
        drawNumber(cr, w, h, number);
    });
}

} // namespace

PhotoDesk::PhotoDesk(ServiceMethods& methods, Profiles profiles) : m_profiles(std::move(profiles))
{
    methods.handle("MobileService.PhotoService.getPhotoList", [this](const MethodCall& c) { return photoList(c); });
    methods.handle("MobileService.PhotoService.praise", [this](const MethodCall& c) { return praise(c, true); });
    methods.handle("MobileService.PhotoService.cancelPraise", [this](const MethodCall& c) { return praise(c, false); });
    methods.handle("MobileService.PhotoService.delPhoto", [this](const MethodCall& c) { return delPhoto(c); });
}

std::vector<PhotoDesk::Photo>* PhotoDesk::album(const std::string& userId)
{
    auto known = m_albums.find(userId);
    if (known != m_albums.end())
        return &known->second;
    auto profile = m_profiles(userId);
    if (!profile || !profile->is_object())
        return nullptr;
    std::vector<Photo>& photos = m_albums[userId];
    auto seeded = profile->find("photos");
    if (seeded != profile->end() && seeded->is_array())
        for (const json& photo : *seeded)
            if (auto id = textArg(photo, "photoId"); !id.empty())
                photos.push_back({id, {}, 0, {}});
    return &photos;
}

std::optional<std::pair<std::string, size_t>> PhotoDesk::find(const std::string& photoId)
{
    for (auto& [owner, photos] : m_albums)
        for (size_t i = 0; i < photos.size(); ++i)
            if (photos[i].photoId == photoId)
                return std::pair{owner, i};
    return std::nullopt;
}

std::string PhotoDesk::thumbUrl(const std::string& photoId)
{
    return "${WEB_ROOT}img/" + std::string(kAlbumThumbPath) + photoId + ".png";
}

json PhotoDesk::record(const std::string& owner, const Photo& photo, const std::string& caller) const
{
    const bool drawn = photo.url.empty();
    return {{"photoId", photo.photoId},
            {"userId", owner},
            {"url", drawn ? "${WEB_ROOT}img/" + std::string(kAlbumPath) + photo.photoId + ".png" : photo.url},
            {"urlThumb", drawn ? thumbUrl(photo.photoId) : photo.url},
            {"praiseCount", static_cast<int>(photo.praisers.size())},
            {"discussCount", photo.discussCount},
            {"hasParise", !caller.empty() && photo.praisers.count(caller) ? 1 : 0}};
}

void PhotoDesk::addPhoto(const std::string& userId, const json& uploaded)
{
    std::lock_guard lock(m_mutex);
    if (auto* photos = album(userId))
        photos->insert(photos->begin(), Photo{textArg(uploaded, "photoId"), {}, 0, textArg(uploaded, "url")});
}

void PhotoDesk::setPhotos(const std::string& userId, int count)
{
    std::lock_guard lock(m_mutex);
    std::vector<Photo>& photos = m_albums[userId];
    photos.clear();
    for (int i = 1; i <= count; ++i)
        photos.push_back({userId + "-" + std::to_string(i), {}, 0, {}});
}

std::vector<json> PhotoDesk::photosOf(const std::string& userId)
{
    std::lock_guard lock(m_mutex);
    std::vector<json> records;
    if (auto* photos = album(userId))
        for (const Photo& photo : *photos)
            records.push_back(record(userId, photo, ""));
    return records;
}

void PhotoDesk::setDiscussCount(const std::string& photoId, int count)
{
    std::lock_guard lock(m_mutex);
    if (auto at = find(photoId))
        m_albums[at->first][at->second].discussCount = count;
}

bool PhotoDesk::praisedBy(const std::string& photoId, const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [owner, photos] : m_albums)
        for (const Photo& photo : photos)
            if (photo.photoId == photoId)
                return photo.praisers.count(userId) > 0;
    return false;
}

json PhotoDesk::photoList(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    const std::string userId = textArg(call.args, "userId");
    auto* photos = album(userId);
    if (!photos)
        return refusal(3, "用户不存在");
    const int page = std::max(1, intArg(call.args, "page", 1));
    const int size = std::max(0, intArg(call.args, "pageSize", 0));
    json list = json::array();
    for (size_t i = static_cast<size_t>(page - 1) * size; i < photos->size() && list.size() < static_cast<size_t>(size); ++i)
        list.push_back(record(userId, (*photos)[i], call.uid));
    return success({{"list", std::move(list)}});
}

std::optional<json> PhotoDesk::callersPhoto(const MethodCall& call, std::pair<std::string, size_t>* at)
{
    if (call.uid.empty())
        return refusal(8, "请先登录");
    auto found = find(textArg(call.args, "photoId"));
    if (!found)
        return refusal("照片不存在");
    *at = *found;
    return std::nullopt;
}

json PhotoDesk::praise(const MethodCall& call, bool on)
{
    std::lock_guard lock(m_mutex);
    std::pair<std::string, size_t> at;
    if (auto refused = callersPhoto(call, &at))
        return *refused;
    auto& praisers = m_albums[at.first][at.second].praisers;
    if (on && !praisers.insert(call.uid).second)
        return refusal("已经赞过了");
    if (!on && praisers.erase(call.uid) == 0)
        return refusal("还没有赞过");
    return success(json::object());
}

json PhotoDesk::delPhoto(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    std::pair<std::string, size_t> at;
    if (auto refused = callersPhoto(call, &at))
        return *refused;
    if (at.first != call.uid)
        return refusal("只能删除自己的照片");
    auto& photos = m_albums[at.first];
    photos.erase(photos.begin() + static_cast<long>(at.second));
    return success(json::object());
}

std::optional<std::string> albumPicture(const std::string& path)
{
    const bool thumb = path.rfind(kAlbumThumbPath, 0) == 0;
    if (!thumb && path.rfind(kAlbumPath, 0) != 0)
        return std::nullopt;
    std::string name = path.substr(std::string(thumb ? kAlbumThumbPath : kAlbumPath).size());
    const std::string png = ".png";
    if (name.size() <= png.size() || name.compare(name.size() - png.size(), png.size(), png) != 0 ||
        name.find('/') != std::string::npos)
        return std::nullopt;
    name.resize(name.size() - png.size());
    const int number = photoNumber(name);
    return thumb ? drawAlbumPicture(PhotoDesk::kThumbWidth, PhotoDesk::kThumbHeight, number)
                 : drawAlbumPicture(PhotoDesk::kFullWidth, PhotoDesk::kFullHeight, number);
}

} // namespace lumora
