#include "tools/standin/StandinData.h"

#include "platform/foundation/ProgramPlace.h"

namespace lumora::StandinData {
namespace {

struct Needed {
    // Goes into the middle of the sentence "cannot find ...: ...", so it carries its own article.
    const char* what;
    const char* relative; // where it is found from the program
};

const Needed kFixtures{"the fixtures", "tests/fixtures/standin"};
const Needed kClientConfig{"the client configuration", "resources/config"};
const Needed kPages{"the pages", "tools/standin/pages"};
const Needed kMedia{"the media the build generates", "tools/standin/media"};

// Why `path` cannot serve as `needed`: when it is the one found from the program, where that looked.
std::optional<std::string> missingAt(const Needed& needed, const std::filesystem::path& path)
{
    // With an error code exists() does not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return std::nullopt;
    // A default path gets ProgramPlace's own account of the search. A path the caller chose, or
    // one ProgramPlace has nothing to say about, is simply named: "cannot find the fixtures: no
    // data/x".
    if (path == ProgramPlace::find(needed.relative))
        if (auto missing = ProgramPlace::missing(needed.relative))
            return "cannot find " + std::string(needed.what) + ": " + *missing;
    return "cannot find " + std::string(needed.what) + ": no " + path.string();
}

} // namespace

std::filesystem::path fixtures() { return ProgramPlace::find(kFixtures.relative); }
std::filesystem::path clientConfig() { return ProgramPlace::find(kClientConfig.relative); }
std::filesystem::path pages() { return ProgramPlace::find(kPages.relative); }
std::filesystem::path media() { return ProgramPlace::find(kMedia.relative); }

std::optional<std::string> missing(const std::filesystem::path& fixtures, const std::filesystem::path& clientConfig)
{
    // The order here decides which problem is told when several folders are absent, since the loop
    // stops at the first.
    const std::pair<const Needed&, std::filesystem::path> needed[] = {
        {kFixtures, fixtures}, {kClientConfig, clientConfig}, {kPages, pages()}, {kMedia, media()}};
    for (const auto& [what, path] : needed)
        if (auto problem = missingAt(what, path))
            return problem;
    return std::nullopt;
}

} // namespace lumora::StandinData
