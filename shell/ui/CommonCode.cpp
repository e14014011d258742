/*
 * Gathers unrelated helpers for screens: saving and capturing pictures, swapping two views
 * sideways, alerts, calendar dates and checks of typed text. The two swaps place the incoming view
 * first and then share one animation block for both moves. File names for saved pictures are built
 * from the broken-down local time, and the names given out in the current second are remembered
 * between calls. That memory is a pair of unlocked statics, so calls for a name must not overlap.
 */
#include "shell/ui/CommonCode.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/ImageRepresentation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>

using lumora::CGRect;
using lumora::UIView;

namespace {

// Runs the moves between begin and commit, so only the frames set in them are animated; callers
// set starting frames beforehand. The did-stop call is registered only when there is one.
void slide(double duration, const std::shared_ptr<void>& delegate, const UIView::DidStop& didStop,
           const std::function<void()>& moves)
{
    UIView::beginAnimations({});
    UIView::setAnimationDuration(duration);
    UIView::setAnimationDelegate(delegate);
    if (didStop)
        UIView::setAnimationDidStopSelector(didStop);
    UIView::setAnimationCurve(lumora::UIViewAnimationCurveEaseInOut);
    moves();
    UIView::commitAnimations();
}

} // namespace

bool CommonCode::writeImage(const std::shared_ptr<lumora::UIImage>& image, const std::string& path)
{
    if (!image || path.empty())
        return false;
    try {
        // The comparison includes the dot and the case, so "a.PNG" is written as JPEG. Quality 0.0
        // is the strongest compression.
        const auto bytes = std::filesystem::path(path).extension() == ".png"
                               ? ImageRepresentation::png(*image)
                               : ImageRepresentation::jpeg(*image, 0.0);
        // An encoding that gave no bytes counts as a failure and is not written, so a file already
        // at the path is kept.
        return !bytes.empty() && lumora::writeFileAtomically(path, bytes);
    } catch (const std::exception&) {
        lumora::Log::write("create thumbnail exception.");
        return false;
    }
}

void CommonCode::DoMoveInFromLeft(double duration, const std::shared_ptr<UIView>& in, std::shared_ptr<UIView> out,
                                  std::shared_ptr<void> delegate, UIView::DidStop didStop)
{
    if (!out)
        out = HomeScreen::view();
    if (!out || !in)
        return;
    // The outgoing view's frame sets the place and size for both. At x 0 and 320 wide, the
    // incoming view goes from 320 to 0 while the outgoing one goes from 0 to -320.
    const CGRect frame = out->frame();
    const double width = frame.size.width;
    in->setFrame(frame.offsetBy(width, 0));
    slide(duration, delegate, didStop, [&] {
        in->setFrame(frame);
        out->setFrame(frame.offsetBy(-width, 0));
    });
}

void CommonCode::DoMoveOutFromRight(double duration, std::shared_ptr<UIView> in, const std::shared_ptr<UIView>& out,
                                    std::shared_ptr<void> delegate, UIView::DidStop didStop)
{
    if (!in)
        in = HomeScreen::view();
    if (!in || !out)
        return;
    // The mirror of the move in: with the same frame the incoming view goes from -320 to 0 and the
    // outgoing one from 0 to 320.
    const CGRect frame = out->frame();
    const double width = frame.size.width;
    in->setFrame(frame.offsetBy(-width, 0));
    slide(duration, delegate, didStop, [&] {
        out->setFrame(frame.offsetBy(width, 0));
        in->setFrame(frame);
    });
}

std::shared_ptr<lumora::UIImageView> CommonCode::GetCurrentScreen(UIView* view)
{
    if (!view)
        return nullptr;
    // Rendered at the screen's scale, so that the copy is as sharp as the view it stands in for.
    auto picture = lumora::ViewRenderer::render(*view, lumora::UIScreen::mainScreen().scale());
    if (!picture)
        return nullptr;
    auto imageView = std::make_shared<lumora::UIImageView>(view->bounds());
    imageView->setImage(picture);
    imageView->setTag(1000);
    return imageView;
}

bool CommonCode::NSStringIsNULL(const nlohmann::json& value)
{
    // The type is tested first because get_ref throws when the value is not a string.
    return !value.is_string() || value.get_ref<const std::string&>().empty();
}

void CommonCode::MessageBox(const std::string& title, const std::string& message)
{
    std::make_shared<lumora::UIAlertView>(title, message, std::weak_ptr<lumora::UIAlertViewDelegate>(), "是")->show();
}

CFGregorianDate CommonCode::FormatNSDate(std::chrono::system_clock::time_point date)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C calendar counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    // Fractions of a second are lost on the way through time_t, so the second is a whole number.
    return {local.tm_year + 1900,
            static_cast<int8_t>(local.tm_mon + 1),
            static_cast<int8_t>(local.tm_mday),
            static_cast<int8_t>(local.tm_hour),
            static_cast<int8_t>(local.tm_min),
            static_cast<double>(local.tm_sec)};
}

std::string CommonCode::GetRandSavePath()
{
    const CFGregorianDate d = FormatNSDate(lumora::Clock::wallNow());
    const std::string stem = lumora::AppFolders::caches().string() + "/" +
                             lumora::stringWithFormat("%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour,
                                                      d.minute, static_cast<int>(d.second));
    // The names handed out within the current second: a file may not exist yet when the next
    // name is asked for.
    static std::string second;
    static std::set<std::string> given;
    // A new second gives a new stem, so the old names can no longer clash and the set stays small.
    if (stem != second) {
        second = stem;
        given.clear();
    }
    std::string path = stem + ".png";
    std::error_code unused;
    // Both tests are needed: the set knows names not yet written, the disk knows files from
    // earlier runs. Three calls in one second give "<stem>.png", "<stem>-1.png" and
    // "<stem>-2.png". A failed look at the disk counts as no file, so it neither throws nor keeps
    // the loop going.
    for (int n = 1; given.count(path) || std::filesystem::exists(path, unused); ++n)
        path = stem + "-" + std::to_string(n) + ".png";
    given.insert(path);
    return path;
}

void CommonCode::ResetViewFrame(UIView& view)
{
    const double width = lumora::UIScreen::mainScreen().bounds().size.width;
    view.setFrame(lumora::CGRectMake(0, 0, width, DeviceInfo::isIphone5Device() ? 548 : 460));
}

// Checked by hand rather than by a regular expression, whose matcher recurses once per
// character and would exhaust the stack on a long pasted text. The rule is the pattern
// "^[A-Za-z0-9._%+-]+@[A-Za-z0-9._%+-]+\\.[A-Za-z0-9._%+-]+$".
bool CommonCode::isEmailValid(std::string_view text)
{
    auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::string_view("._%+-").find(c) != std::string_view::npos;
    };
    // At least one character must stand before the first "@". A second one lands in the domain and
    // fails there, as it is not an allowed character.
    const size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(0, at), domain = text.substr(at + 1);
    const size_t dot = domain.find('.', 1);
    return std::all_of(name.begin(), name.end(), allowed) && std::all_of(domain.begin(), domain.end(), allowed) &&
           dot != std::string_view::npos && dot + 1 < domain.size();
}

bool CommonCode::isMobileNumber(std::string_view text)
{
    // This also keeps long text away from the regular expressions.
    if (text.size() != 11) // every range fixes eleven digits
        return false;
    // The carriers' number ranges; they overlap.
    static const std::regex ranges[] = {
        std::regex("1(3[0-9]|5[0-35-9]|8[0235-9])[0-9]{8}"),
        std::regex("1(34[0-8]|(3[5-9]|5[017-9]|8[2378])[0-9])[0-9]{7}"),
        std::regex("1(3[0-2]|5[256]|8[56])[0-9]{8}"),
        std::regex("1((33|53|8[09])[0-9]|349)[0-9]{7}"),
    };
    // One matching range is enough and the whole text must match: "13412345678" passes at the
    // first range, while "12345678901" fits none.
    for (const std::regex& range : ranges)
        if (std::regex_match(text.begin(), text.end(), range))
            return true;
    return false;
}
