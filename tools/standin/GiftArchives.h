#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lumora {

// The gifts' pictures and animation archives under `/gifts/<name>.zip`. A gift id's archive holds
// kFrames PNG frames "1.png" to "12.png", drawn at first use; the other names are archives a
// hostile or broken host might send: "escape" (entries leading out of the folder: "../", an
// absolute name, a link), "empty" (no entries), "truncated" (cut before its directory),
// "notzip" (text). Thread-safe.
class GiftArchives {
public:
    static constexpr int kFrames = 12;

    // The archive's bytes, or nothing for an unknown name.
    std::optional<std::string> archive(const std::string& name);
    // The shop's picture of a gift, "<id>.png" under the image host's "gift/": a box in the
    // gift's colour, tied with a ribbon; nothing for another name.
    static std::optional<std::string> picture(const std::string& name);

private:
    std::optional<std::string> build(const std::string& name) const;

    std::mutex m_mutex;
    std::map<std::string, std::string> m_built;
};

} // namespace lumora
