// Every picture a screen asks for is in the bundle: the names written in the source (whole, or
// the fixed parts of names put together at run time) and the names the screens really ask for
// when they are shown.
#include "shell/app/ScreenRegistry.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace lumora;

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LUMORA_SOURCE_DIR;
// The folders whose code shows pictures.
const char* const kScreenFolders[] = {"account", "gifts", "home", "recharge", "room", "shell", "showroom", "social", "stats"};
// Names of files the code writes, not pictures it reads.
const std::set<std::string> kWrittenNames = {"image.png", "image.jpg"};

// The bundle's pictures as the loader finds them: relative paths with any "@2x" taken out.
std::vector<std::string> bundlePictures()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(AppFolders::bundle())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg")
            continue;
        std::string name = fs::relative(entry.path(), AppFolders::bundle()).generic_string();
        if (auto at = name.find("@2x"); at != std::string::npos)
            name.erase(at, 3);
        names.push_back(name);
    }
    return names;
}

struct PictureName {
    std::string text;  // with ".png" added where the code leaves it to the loader
    bool tail = false; // something is put before it at run time
    bool head = false; // something is put after it at run time
    std::string where;
};

bool isPictureFile(const std::string& text)
{
    return text.ends_with(".png") || text.ends_with(".jpg");
}

// The string literals of one source line that name pictures or parts of their names: those
// ending in .png or .jpg, those given straight to a loader (`imageNamed(`, `::named(`) and those
// in the resource bundle's folder.
std::vector<PictureName> pictureNamesIn(const std::string& line, const std::string& where)
{
    static const std::regex literal(R"re((\+\s*)?(imageNamed\(|::named\()?"([^"\\ ]*)"(\s*\+)?)re");
    std::vector<PictureName> found;
    const bool mayName = line.find(".png") != std::string::npos || line.find(".jpg") != std::string::npos
                         || line.find("named(") != std::string::npos || line.find("VARuz_ADA_Vavazu.bundle/") != std::string::npos;
    if (!mayName)
        return found;
    for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
        std::string text = (*it)[3];
        const bool loaded = (*it)[2].matched;
        if (!loaded && !isPictureFile(text) && !text.starts_with("VARuz_ADA_Vavazu.bundle/"))
            continue;
        const std::string file = fs::path(text).filename().string();
        if (file.empty() || file.starts_with(".") || kWrittenNames.count(text))
            continue;
        if (auto at = text.find("@2x"); at != std::string::npos)
            text.erase(at, 3);
        const bool head = (*it)[4].matched;
        if (!head && !isPictureFile(text) && text.find('%') == std::string::npos)
            text += ".png";
        found.push_back({text, (*it)[1].matched, head, where});
    }
    return found;
}

// printf conversions and "<n>" stand for any text.
std::string patternOf(const PictureName& name)
{
    static const std::regex placeholder(R"(%[0-9]*[a-z]+|<n>)");
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    auto begin = name.text.cbegin();
    for (std::sregex_iterator it(name.text.begin(), name.text.end(), placeholder), end; it != end; ++it) {
        pattern += std::regex_replace(std::string(begin, name.text.cbegin() + it->position()), special, R"(\$&)") + ".*";
        begin = name.text.cbegin() + it->position() + it->length();
    }
    pattern += std::regex_replace(std::string(begin, name.text.cend()), special, R"(\$&)");
    return (name.tail ? ".*" : "(.*/)?") + pattern + (name.head ? ".*" : "");
}

std::vector<PictureName> pictureNamesInSource()
{
    std::vector<PictureName> names;
    for (const char* folder : kScreenFolders)
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string where = fs::relative(entry.path(), kSource).string() + ":" + std::to_string(number);
                for (auto& name : pictureNamesIn(line, where))
                    names.push_back(std::move(name));
            }
        }
    return names;
}

// Every picture under each of the names it is asked by: "dir/name.png" and "name.png".
std::set<std::string> wholeNames(const std::vector<std::string>& pictures)
{
    std::set<std::string> names;
    for (const auto& picture : pictures)
        for (size_t slash = 0; slash != std::string::npos; slash = picture.find('/', slash + 1))
            names.insert(picture.substr(slash == 0 ? 0 : slash + 1));
    return names;
}

bool isWhole(const PictureName& name)
{
    return !name.tail && !name.head && name.text.find('%') == std::string::npos && name.text.find("<n>") == std::string::npos;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (const auto& line : lines)
        out << "\n  " << line;
    return out.str();
}

} // namespace

TEST(BundlePictures, EveryNameInTheSourceHasItsPicture)
{
    const auto pictures = bundlePictures();
    const auto whole = wholeNames(pictures);
    const auto names = pictureNamesInSource();
    ASSERT_GT(names.size(), 300u) << "the source scan found too few names to be looking in the right place";
    std::vector<std::string> missing;
    for (const auto& name : names) {
        bool present = whole.count(name.text) > 0;
        if (!present && !isWhole(name)) {
            const std::regex pattern(patternOf(name));
            for (const auto& picture : pictures)
                present = present || std::regex_match(picture, pattern);
        }
        if (!present)
            missing.push_back(name.where + " " + name.text);
    }
    EXPECT_TRUE(missing.empty()) << "pictures missing from the bundle:" << joined(missing);
}

TEST(BundlePictures, TheScanReadsNamesPutTogetherAtRunTime)
{
    const auto names = pictureNamesIn(R"(x(f + "otherinfo_headbg.png"); BundleImage::named("lumora_signin_" + day); z("option_0%zu%s.png"))", "here");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0].tail);
    EXPECT_TRUE(names[1].head);
    EXPECT_EQ(patternOf(names[2]), R"((.*/)?option_0.*.*\.png)");
    const std::regex tail(patternOf(names[0]));
    EXPECT_TRUE(std::regex_match("VARuz_ADA_Vavazu.bundle/otherinfo_headbg.png", tail));
    EXPECT_FALSE(std::regex_match("otherinfo_headbg2.png", tail));
    EXPECT_TRUE(pictureNamesIn(R"(send("image.png"); BundleImage::named("sendgiftbtnn"))", "here").size() == 1);
}

// Each main screen, shown and drawn, finds every picture it asks for.
TEST(BundlePictures, EveryMainScreenFindsItsPictures)
{
    UIImage::clearCache();
    LogCapture log;
    ScreenRegistry registry;
    for (const auto& key : ScreenRegistry::keys()) {
        auto screen = registry.show(key);
        ASSERT_NE(screen, nullptr) << key;
        screen->view()->layoutIfNeeded();
        ViewRenderer::renderToPNG(*screen->view(), (AppFolders::home() / (key + ".png")).string());
    }
    std::vector<std::string> missing;
    for (const auto& line : log.lines())
        if (line.starts_with("picture not in bundle: "))
            missing.push_back(line);
    EXPECT_TRUE(missing.empty()) << joined(missing);
}
