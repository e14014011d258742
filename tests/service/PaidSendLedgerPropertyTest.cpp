// Random stories of paid sends against a service that knows the truth: sends, answers taken,
// refused or lost, reads served at any moment while they are out, room lines, gifts from 仓库,
// prizes, another device of the account, logouts, logins, kills with relaunches and resends, in
// every order the seeds make. Each seed is one story, the same on every run; a story that breaks
// an invariant is cut to the fewest steps that still break it and printed a line per event, with
// its time. LUMORA_STORY_SEED=n plays story n alone and prints its events, uncut; =n-m plays
// stories n to m (scripts/stories plays any range on every core). The stories that once broke
// (PaidSendStoriesThatBroke.txt) are played on every run.
#include "PaidSendStory.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

using simulated_paid_service::Draws;

// As many as play in about 45 s under the sanitizers on one core of a loaded machine, about a
// minute of a two-core CI run; scripts/stories plays hundreds of thousands, unsanitised.
constexpr uint64_t kSeeds = 11000;

StoryStep stepAt(int64_t atMs, Draws& draws, int& lastItem)
{
    StoryStep s;
    s.atMs = atMs;
    const int roll = int(draws.between(0, 99));
    const double elsewhere[] = {-500, -300, 300, -7, 66};
    const double prizes[] = {88, 300, 500};
    if (roll < 32) {
        // Half of the sends are the last one again.
        s.item = lastItem = draws.chance(50) ? lastItem : int(draws.between(0, std::size(kStoryItems) - 1));
        s.anyway = draws.chance(65);
        s.answerMs = draws.between(300, 8000);
    } else if (roll < 44) {
        s.kind = StoryStep::Look;
    } else if (roll < 54) {
        s.kind = StoryStep::Elsewhere;
        s.account = kStoryAccounts[draws.chance(75) ? 0 : 1];
        s.coins = elsewhere[draws.between(0, std::size(elsewhere) - 1)];
    } else if (roll < 61) {
        s.kind = StoryStep::Prize;
        s.coins = prizes[draws.between(0, std::size(prizes) - 1)];
    } else if (roll < 66) {
        s.kind = StoryStep::Logout;
    } else if (roll < 74) {
        s.kind = StoryStep::Login;
        s.account = kStoryAccounts[draws.chance(60) ? 0 : 1];
    } else if (roll < 80) {
        s.kind = StoryStep::Kill;
        s.relaunchMs = draws.between(500, 40000);
    } else if (roll < 90) {
        s.kind = StoryStep::EnterRoom;
    } else if (roll < 95) {
        s.kind = StoryStep::LeaveRoom;
    } else {
        s.kind = StoryStep::FreeSend;
        s.item = int(draws.between(0, std::size(kStoryItems) - 1));
    }
    return s;
}

// A story: A logs in, then steps close together and far apart.
std::vector<StoryStep> scriptOf(uint64_t seed)
{
    Draws draws(seed);
    int lastItem = int(draws.between(0, std::size(kStoryItems) - 1));
    StoryStep login;
    login.kind = StoryStep::Login;
    login.account = kStoryAccounts[0];
    std::vector<StoryStep> script{login};
    int64_t at = 0;
    const int64_t steps = draws.between(12, 28);
    for (int64_t i = 0; i < steps; ++i) {
        const int gap = int(draws.between(0, 99));
        at += gap < 50 ? draws.between(50, 2000) : gap < 85 ? draws.between(2000, 30000) : draws.between(30000, 150000);
        script.push_back(stepAt(at, draws, lastItem));
    }
    return script;
}

std::vector<std::string> brokenBy(uint64_t seed, const std::vector<StoryStep>& script)
{
    PaidSendStory story(seed, false);
    story.play(script);
    return story.broken();
}

// What kind of break a line tells, so that cutting a story keeps the break it shows.
std::string kindOf(const std::string& broken)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"took only at", "told 已成功 of a send before the service took it"},
        {"which the service took", "told 目前未扣费 or 未发送 of a send the service took"},
        {"which the service never took", "told 已成功 of a send the service never took"},
        {"taken after", "a send taken twice, the user neither told nor asked"},
        {"never ends", "an entry that never ends"},
        {"still warns", "an entry that warns after 仍然发送"},
        {"never told the user", "a take the client heard, never told"},
    };
    for (const auto& [text, kind] : kinds)
        if (broken.find(text) != std::string::npos)
            return kind;
    return broken;
}

// The fewest steps (each dropped while the story still breaks the same way).
std::vector<StoryStep> cut(uint64_t seed, std::vector<StoryStep> script, const std::string& kind)
{
    for (size_t i = script.size(); i-- > 0;) {
        auto fewer = script;
        fewer.erase(fewer.begin() + long(i));
        const auto broken = brokenBy(seed, fewer);
        if (std::any_of(broken.begin(), broken.end(), [&](const std::string& b) { return kindOf(b) == kind; }))
            script = std::move(fewer);
    }
    return script;
}

std::string shown(uint64_t seed, const std::vector<StoryStep>& script)
{
    PaidSendStory story(seed, true);
    story.play(script);
    std::ostringstream text;
    text << "seed " << seed << ", cut to " << script.size() << " steps, breaks:\n";
    for (const auto& line : story.broken())
        text << "  " << line << "\n";
    for (const auto& line : story.log())
        text << "    " << line << "\n";
    return text.str();
}

// The kept record is written at every change: a home in memory keeps thousands of stories fast.
class HomeInMemory {
public:
    HomeInMemory() : m_was(lumora::AppFolders::home())
    {
        char pattern[] = "/dev/shm/lumora-stories-XXXXXX";
        if (std::filesystem::is_directory("/dev/shm") && mkdtemp(pattern)) {
            m_home = pattern;
            lumora::AppFolders::setHome(m_home);
        }
    }
    ~HomeInMemory()
    {
        if (m_home.empty())
            return;
        lumora::AppFolders::setHome(m_was);
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

private:
    std::filesystem::path m_was;
    std::filesystem::path m_home;
};

// The seeds to play: 1 to kSeeds, or those LUMORA_STORY_SEED names.
std::pair<uint64_t, uint64_t> seedRange()
{
    const char* named = std::getenv("LUMORA_STORY_SEED");
    if (!named || !*named)
        return {1, kSeeds};
    char* rest = nullptr;
    const uint64_t first = std::strtoull(named, &rest, 10);
    return {first, *rest == '-' ? std::strtoull(rest + 1, nullptr, 10) : first};
}

// The stories that once broke, a seed a line with what it broke after a '#'.
std::vector<uint64_t> storiesThatBroke()
{
    std::ifstream list(LUMORA_SOURCE_DIR "/tests/service/PaidSendStoriesThatBroke.txt");
    std::vector<uint64_t> seeds;
    for (std::string line; std::getline(list, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        for (uint64_t seed; words >> seed;)
            seeds.push_back(seed);
    }
    return seeds;
}

// Each seed's story, and a failure for those that break an invariant: the first of each kind of
// break cut and printed, every failing seed listed by its kinds. LUMORA_STORY_CUTS names a file
// that every failing story is added to, cut, as scripts/stories collects them.
void expectEveryStoryHolds(uint64_t first, uint64_t last, const std::function<uint64_t(uint64_t)>& seedAt)
{
    HomeInMemory home;
    const char* cutsPath = std::getenv("LUMORA_STORY_CUTS");
    std::ofstream cuts;
    if (cutsPath && *cutsPath)
        cuts.open(cutsPath, std::ios::app);
    size_t failing = 0;
    std::map<std::string, std::vector<uint64_t>> seedsBy; // each kind of break, the seeds that show it
    for (uint64_t i = first; i <= last; ++i) {
        const uint64_t seed = seedAt(i);
        const auto script = scriptOf(seed);
        const auto broken = brokenBy(seed, script);
        if (broken.empty())
            continue;
        ++failing;
        std::set<std::string> kinds;
        for (const auto& b : broken)
            kinds.insert(kindOf(b));
        std::string named;
        for (const auto& kind : kinds) {
            named += (named.empty() ? "" : "; ") + kind;
            if (seedsBy[kind].empty() || cuts.is_open()) {
                const auto story = shown(seed, cut(seed, script, kind));
                if (seedsBy[kind].empty())
                    ADD_FAILURE() << story;
                if (cuts.is_open())
                    cuts << story << "\n" << std::flush;
            }
            seedsBy[kind].push_back(seed);
        }
        std::cout << "story " << seed << " breaks: " << named << std::endl;
    }
    std::ostringstream seeds;
    for (const auto& [kind, those] : seedsBy) {
        seeds << "\n  " << kind << " (" << those.size() << "):";
        for (uint64_t seed : those)
            seeds << " " << seed;
    }
    EXPECT_EQ(failing, 0u) << "stories of " << last - first + 1 << " that break an invariant:" << seeds.str();
}

TEST(PaidSendLedgerPropertyTest, NoStoryTellsTheUserMoreThanTheEvidenceProves)
{
    const auto [first, last] = seedRange();
    if (first == last)
        std::cout << shown(first, scriptOf(first));
    expectEveryStoryHolds(first, last, [](uint64_t seed) { return seed; });
}

TEST(PaidSendLedgerPropertyTest, TheStoriesThatOnceBrokeHold)
{
    const auto seeds = storiesThatBroke();
    ASSERT_FALSE(seeds.empty()) << "no seeds in the list of stories that once broke";
    expectEveryStoryHolds(0, seeds.size() - 1, [&](uint64_t i) { return seeds[i]; });
}

} // namespace
