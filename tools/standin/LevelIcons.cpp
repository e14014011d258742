/*
 * Turns an icon path into a drawn PNG: levelIcon parses and checks the path, and badge paints the
 * number on a rounded box.
 */
#include "tools/standin/LevelIcons.h"

#include "tools/standin/DrawnPng.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace lumora {
namespace {

constexpr int kMostLevel = 99;

std::string badge(bool star, int level)
{
    // Twice the points the profile shows them at: 14 x 12 for a star, 30 x 12 for riches.
    const int w = star ? 28 : 60, h = 24;
    return drawnPng(w, h, true, [&](cairo_t* cr) {
        const double r = 6;
        // Starts without a current point; cairo then joins the four corner arcs with the straight
        // sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
        cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
        cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        if (star)
            cairo_set_source_rgb(cr, 0.35, 0.3, 0.85);
        else
            cairo_set_source_rgb(cr, 0.95, 0.6, 0.1);
        cairo_fill(cr);
        const std::string number = std::to_string(level);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        // Two digits on the narrow star badge need the smaller size: star 12 gets 14, star 7 and
        // rich 12 get 18.
        cairo_set_font_size(cr, number.size() > 1 && star ? 14 : 18);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, number.c_str(), &extents);
        // Centres the inked area, not the text origin, hence the bearings: a width of 16 with
        // bearing 1 on 28 starts at 5, leaving 6 on both sides.
        cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_show_text(cr, number.c_str());
    });
}

} // namespace

std::optional<std::string> levelIcon(const std::string& path)
{
    char kind[5] = {};
    int level = -1;
    char tail = 0;
    // The final "g" is read as a conversion because sscanf doesn't report whether literal text
    // after the last one matched; "level/star_12.pn" yields 2, not 3.
    if (std::sscanf(path.c_str(), "level/%4[a-z]_%d.pn%c", kind, &level, &tail) != 3 || tail != 'g' || level < 0 ||
        level > kMostLevel)
        return std::nullopt;
    const std::string name = kind;
    if (name != "star" && name != "rich")
        return std::nullopt;
    return badge(name == "star", level);
}

} // namespace lumora
