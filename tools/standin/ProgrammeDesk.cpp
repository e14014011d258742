#include "tools/standin/ProgrammeDesk.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/DrawnPng.h"
#include "tools/standin/MethodArgs.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

using json = nlohmann::json;

constexpr int kListed = 14;
constexpr long long kWeek = 7 * 24 * 3600;
const char* const kGuests[] = {"林夕", "周迅", "陈奕", "王菲", "李健", "朴树", "许巍"};

long long serviceTime()
{
    return static_cast<long long>(Clock::timeIntervalSince1970());
}

} // namespace

ProgrammeDesk::ProgrammeDesk(ServiceMethods& methods, WebRoot webRoot, Subscribed subscribed)
    : m_methods(methods), m_webRoot(std::move(webRoot)), m_subscribed(std::move(subscribed)), m_runBegan(serviceTime())
{
    methods.handle("MobileService.InterviewService.getIndexInfo", [this](const MethodCall& c) { return index(c); });
    methods.handle("MobileService.InterviewService.getList", [this](const MethodCall& c) { return page(c); });
    methods.handle("MobileService.InterviewService.getLatest", [this](const MethodCall& c) { return latest(c); });
}

// Status 0 is upcoming (its trailer plays), 1 on air in the show room, 2 over (its replay plays).
json ProgrammeDesk::programme(int showId, int status, long long showTime) const
{
    const std::string trailer = m_webRoot() + "media/replay.mp4";
    const std::string id = std::to_string(showId);
    const bool onAir = status == 1;
    return {
        {"showId", showId},
        {"roomId", onAir ? kOnAirRoom : kProgrammeRoom},
        {"roomStatus", onAir ? 1 : 0},
        {"status", status},
        {"title", "琪薇访谈 第" + id + "期"},
        {"guest", kGuests[showId % std::size(kGuests)]},
        {"mobileCover", "cover/programme" + id + ".jpg"},
        {"cover", "cover/programme" + id + "-wide.jpg"},
        {"showTime", showTime},
        {"reviewUrl", status == 2 ? m_webRoot() + "media/" + kReplayFile : ""},
        {"heraldUrl", trailer},
        {"describe", "嘉宾" + std::string(kGuests[showId % std::size(kGuests)]) + "谈新作与近况。"},
        {"isPushSub", false},
    };
}

std::vector<json> ProgrammeDesk::listed() const
{
    // The newest went on air ten minutes before the run began; the others are over.
    std::vector<json> programmes{programme(kCurrentShowId - 1, 1, m_runBegan - 600)};
    for (int i = 2; i <= kListed; ++i)
        programmes.push_back(programme(kCurrentShowId - i, 2, m_runBegan - i * kWeek));
    return programmes;
}

json ProgrammeDesk::current() const
{
    return programme(kCurrentShowId, 0, m_runBegan + kStartsIn);
}

// A room's programme: the one on air in its room, else the current (upcoming) one.
json ProgrammeDesk::latest(const MethodCall& call) const
{
    json record = textArg(call.args, "roomId") == kOnAirRoom ? listed().front() : current();
    return {{"status", 1}, {"servertime", serviceTime()}, {"data", std::move(record)}};
}

json ProgrammeDesk::index(const MethodCall& call) const
{
    json upcoming = current();
    const std::string user = m_methods.sessions().userOf(call.sid);
    const bool subscribed = !user.empty() && m_subscribed(user, "1/" + std::to_string(kCurrentShowId));
    upcoming["isPushSub"] = subscribed;
    json list = json::array();
    // The service lists the current programme first too; the client leaves it out.
    list.push_back(upcoming);
    const auto others = listed();
    for (size_t i = 0; i + 1 < static_cast<size_t>(kPageSize) && i < others.size(); ++i)
        list.push_back(others[i]);
    return {{"status", 1},
            {"servertime", serviceTime()},
            {"data", {{"isPushSub", subscribed}, {"interview", upcoming}, {"interviewList", {{"list", list}}}}}};
}

// Page 1 is the index's list; page n holds the next six after it.
json ProgrammeDesk::page(const MethodCall& call) const
{
    const int number = std::max(1, intArg(call.args, "page", 1));
    const auto others = listed();
    const size_t from = static_cast<size_t>(kPageSize - 1 + (number - 2) * kPageSize);
    json list = json::array();
    for (size_t i = from; number >= 2 && i < others.size() && list.size() < static_cast<size_t>(kPageSize); ++i)
        list.push_back(others[i]);
    return {{"status", 1}, {"data", {{"list", list}}}};
}

// A field in the programme's hue, a microphone on a lighter disc at the left and "No.<id>" at
// the right, so that every row and the header show a picture of their own.
std::optional<std::string> programmeCover(const std::string& path)
{
    int showId = 0, consumed = 0;
    if (std::sscanf(path.c_str(), "cover/programme%d%n", &showId, &consumed) != 1 || showId < 0)
        return std::nullopt;
    const std::string tail = path.substr(static_cast<size_t>(consumed));
    if (tail != ".jpg" && tail != "-wide.jpg")
        return std::nullopt;
    const bool wide = tail == "-wide.jpg";
    const int w = wide ? 640 : 184, h = wide ? 360 : 140;
    return drawnPng(w, h, false, [&](cairo_t* cr) {
        const double hue = (showId * 47 % 360) / 360.0;
        cairo_pattern_t* field = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(field, 0, 0.35 + 0.5 * hue, 0.30, 0.65 - 0.4 * hue);
        cairo_pattern_add_color_stop_rgb(field, 1, 0.15 + 0.3 * hue, 0.12, 0.35 - 0.2 * hue);
        cairo_set_source(cr, field);
        cairo_paint(cr);
        cairo_pattern_destroy(field);
        const double r = std::min(h * 0.3, w * 0.2), cx = w * 0.27, cy = h * 0.5;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        cairo_arc(cr, cx, cy - r * 0.25, r * 0.3, 0, 2 * M_PI); // the microphone's head
        cairo_fill(cr);
        cairo_rectangle(cr, cx - r * 0.07, cy, r * 0.14, r * 0.5); // and its stem
        cairo_fill(cr);
        // The number fills the right half, whatever its digits.
        char number[24];
        std::snprintf(number, sizeof number, "No.%d", showId);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 100);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, number, &extents);
        const double room = w * 0.4;
        cairo_set_font_size(cr, std::min(h * 0.25, 100 * room / std::max(1.0, extents.x_advance)));
        cairo_text_extents(cr, number, &extents);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, w * 0.54, cy + extents.height / 2);
        cairo_show_text(cr, number);
    });
}

} // namespace lumora
