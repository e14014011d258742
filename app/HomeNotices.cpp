/*
 * Builds the two notices of a launch that cannot have its home, each with console text, a title,
 * shorter words and a flag for the box.
 */
#include "app/HomeNotices.h"

namespace lumora {
namespace {

constexpr const char* kTitle = "提示";

} // namespace

StartupNotice homeInUseNotice(const std::filesystem::path& home, const std::string& holder, bool windowed,
                              bool linkHanded)
{
    const std::string words =
        std::string("已有一个程序在使用这个数据目录，") + (linkHanded ? "链接已交给已打开的窗口。" : "请使用已打开的窗口。");
    // A holder of "4321" gives " (process 4321)"; an empty one adds nothing.
    const std::string process = holder.empty() ? "" : " (process " + holder + ")";
    return {"lumora: " + words + "\nlumora: the home folder " + home.string() + " is in use by another lumora" +
                process + "; " + (linkHanded ? "the link was handed to its window" : "use its open window") + "\n",
            kTitle, words, windowed && !linkHanded};
}

StartupNotice homeUnusableNotice(const std::string& problem, bool windowed)
{
    // The exact problem appears only in the first text; the box words stay general.
    return {"lumora: " + problem + "\n", kTitle, "无法使用这个数据目录，程序不能启动。", windowed};
}

} // namespace lumora
