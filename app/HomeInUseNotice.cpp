/*
 * Builds the notice for a home already in use, a Chinese line followed by an English one, with
 * wording that depends on whether the link was handed over.
 */
#include "app/HomeInUseNotice.h"

namespace lumora {

StartupNotice homeInUseNotice(const std::filesystem::path& home, const std::string& holder, bool windowed,
                              bool linkHanded)
{
    const std::string process = holder.empty() ? "" : " (process " + holder + ")";
    // The last field is true only for a windowed launch whose link was not handed over.
    return {std::string("lumora: 已有一个程序在使用这个数据目录，") + (linkHanded ? "链接已交给已打开的窗口。" : "请使用已打开的窗口。")
                + "\nlumora: the home folder " + home.string() + " is in use by another lumora" + process + "; "
                + (linkHanded ? "the link was handed to its window" : "use its open window") + "\n",
            windowed && !linkHanded};
}

} // namespace lumora
