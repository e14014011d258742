// Random stories of paid sends against a service that knows the truth: sends, answers taken,
// refused or lost, reads served at any moment while they are out, room lines at any moment the
// client allows or lost in a chat hiccup, gifts from 仓库 (lucky boxes too) until it runs out,
// prizes, payments by Alipay or UnionPay whose results may lie, screens closed while their send is
// out, another device of the account (its gifts from 仓库 too), logouts, logins, kills with
// relaunches and resends, in every order the seeds make. Each seed is one story, the same on
// every run; a story that breaks an invariant is cut to the fewest steps that still break it and
// printed a line per event, with its time. Beside the uniform stories, leaning ones make the rare
// orders the faults need common. LUMORA_STORY_SEED=n plays story n alone and prints its events,
// uncut; =n-m plays stories n to m (scripts/stories plays any range on every core);
// LUMORA_STORY_MODE=lean plays the leaning ones. The stories that once broke are kept, their steps
// as they were (PaidSendStoriesThatBroke.txt), and played on every run.
#include "KeptStories.h"
#include "PaidSendStory.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <array>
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
// minute of a two-core CI run, the uniform and the leaning stories together; scripts/stories
// plays millions, unsanitised.
constexpr uint64_t kSeeds = 7500;
constexpr uint64_t kLeaningSeeds = 1500;

enum class Mode { Uniform, Leaning };

// A story to play: its seed draws what the service and the client do, its steps what the user does.
struct Story {
    std::string name;
    uint64_t seed;
    std::vector<StoryStep> script;
};

// Another device sends from 仓库 as many of a gift as a send of it does, or all it holds.
void sentFromStorageElsewhere(StoryStep& s, Draws& draws, int item, bool all)
{
    s.kind = StoryStep::StorageElsewhere;
    s.item = item;
    s.account = kStoryAccounts[draws.chance(85) ? 0 : 1];
    s.count = all ? 1000000 : kStoryItems[item].count;
}

StoryStep stepAt(int64_t atMs, Draws& draws, int& lastItem)
{
    StoryStep s;
    s.atMs = atMs;
    const int roll = int(draws.between(0, 104));
    const double elsewhere[] = {-500, -300, 300, -7, 66};
    const double prizes[] = {88, 300, 500};
    const double payments[] = {300, 500, 600};
    if (roll < 30) {
        // Half of the sends are the last one again.
        s.item = lastItem = draws.chance(50) ? lastItem : int(draws.between(0, kLuckyBoxItem - 1));
        s.anyway = draws.chance(65);
        s.answerMs = draws.between(300, 8000);
    } else if (roll < 41) {
        s.kind = StoryStep::Look;
    } else if (roll < 50) {
        s.kind = StoryStep::Elsewhere;
        s.account = kStoryAccounts[draws.chance(75) ? 0 : 1];
        s.coins = elsewhere[draws.between(0, std::size(elsewhere) - 1)];
    } else if (roll < 55) {
        s.kind = StoryStep::Prize;
        s.coins = prizes[draws.between(0, std::size(prizes) - 1)];
    } else if (roll < 59) {
        s.kind = StoryStep::Pay;
        s.coins = payments[draws.between(0, std::size(payments) - 1)];
        s.lies = draws.chance(20);
    } else if (roll < 64) {
        s.kind = StoryStep::Logout;
    } else if (roll < 72) {
        s.kind = StoryStep::Login;
        s.account = kStoryAccounts[draws.chance(60) ? 0 : 1];
    } else if (roll < 78) {
        s.kind = StoryStep::Kill;
        s.relaunchMs = draws.between(500, 40000);
    } else if (roll < 87) {
        s.kind = StoryStep::EnterRoom;
    } else if (roll < 91) {
        s.kind = StoryStep::LeaveRoom;
    } else if (roll < 94) {
        s.kind = StoryStep::CloseScreen;
    } else if (roll < 100) {
        // Now and then a run of them, which owes as many lines as the record keeps entries.
        s.kind = StoryStep::FreeSend;
        s.item = int(draws.between(0, kLuckyBoxItem));
        s.count = draws.chance(15) ? int(PaidSendLedger::kMostPerAccount) + 1 : 1;
    } else if (roll < 102) {
        s.kind = StoryStep::Hiccup;
        s.lastsMs = draws.between(1000, 15000);
    } else {
        const int gift = draws.chance(50) ? kLuckyBoxItem : kLuckyBoxItem - 1;
        sentFromStorageElsewhere(s, draws, gift, draws.chance(25));
    }
    return s;
}

// A story: A logs in, then steps close together and far apart.
std::vector<StoryStep> uniformScriptOf(uint64_t seed)
{
    Draws draws(seed);
    int lastItem = int(draws.between(0, kLuckyBoxItem - 1));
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

// A scene of a leaning story, its steps timed from `at`, each aimed at an order the faults need.
class Scene {
public:
    Scene(std::vector<StoryStep>& script, int64_t at, Draws& draws) : m_script(script), m_at(at), m_draws(draws) {}

    void play()
    {
        const int item = m_draws.chance(25) ? kLuckyBoxItem : int(m_draws.between(0, kLuckyBoxItem - 1));
        const int64_t soon = m_draws.between(50, 4000); // while the send is out, mostly
        // The lucky box's scene twice as often: its prize is out only a moment.
        switch (m_draws.between(0, 15)) {
        case 0: { // killed while out, sent again after the relaunch
            send(0, item);
            const int64_t relaunch = m_draws.between(500, 30000);
            add(StoryStep::Kill, soon).relaunchMs = relaunch;
            send(soon + relaunch + m_draws.between(300, 5000), item);
            break;
        }
        case 1: { // logged out while out; back, or the other account, and a send as the login reads
            send(0, item);
            add(StoryStep::Logout, soon);
            const int64_t back = soon + m_draws.between(300, 20000);
            add(StoryStep::Login, back).account = kStoryAccounts[m_draws.chance(75) ? 0 : 1];
            const int64_t asLoginReads = back + m_draws.between(0, 2000);
            send(asLoginReads, m_draws.chance(50) ? item : otherThan(item));
            break;
        }
        case 2: { // the room left while out, entered again, and the same sent there
            add(StoryStep::EnterRoom, -200);
            send(0, item);
            add(StoryStep::LeaveRoom, soon);
            const int64_t back = soon + m_draws.between(500, 20000);
            add(StoryStep::EnterRoom, back);
            send(back + m_draws.between(200, 5000), item);
            break;
        }
        case 3: // in the room, a move nothing explains makes a broadcast or a rose unknown; the next
                // send, asked about it, as its last chance to be taken passes, when its late line may come
            add(StoryStep::EnterRoom, -200);
            send(0, m_draws.chance(50) ? 0 : 2);
            elsewhere(soon, m_draws.chance(50) ? 66 : -7);
            send(m_draws.between(55000, 90000), item);
            look(m_draws.between(60000, 95000));
            break;
        case 4:
        case 8: { // a lucky box, then others as its answer comes: its prize is out then, or at a kill
            send(0, kLuckyBoxItem);
            for (int64_t after = 0; after < 10000; after += m_draws.between(300, 1500))
                send(after, otherThan(kLuckyBoxItem));
            if (m_draws.chance(40)) {
                const int64_t killed = m_draws.between(300, 4000);
                const int64_t relaunch = m_draws.between(500, 8000);
                add(StoryStep::Kill, killed).relaunchMs = relaunch;
                send(killed + relaunch + m_draws.between(100, 3000), otherThan(kLuckyBoxItem));
            }
            break;
        }
        case 5: // another device moves by a price, or a box's, while it is out
            send(0, item);
            elsewhere(soon, std::array{-500.0, -300.0, -100.0, 300.0}[m_draws.between(0, 3)]);
            break;
        case 6: { // sent outside the room, which is entered while it is out
            add(StoryStep::LeaveRoom, -200);
            send(0, item);
            add(StoryStep::EnterRoom, soon);
            const int64_t inside = soon + m_draws.between(200, 6000);
            send(inside, m_draws.chance(50) ? item : otherThan(item));
            break;
        }
        case 9: { // its screen closed while it is out, its answer heard after
            if (m_draws.chance(50))
                add(StoryStep::EnterRoom, -200);
            send(0, item);
            add(StoryStep::CloseScreen, m_draws.between(10, 3000));
            send(m_draws.between(3000, 90000), m_draws.chance(70) ? item : otherThan(item));
            break;
        }
        case 10: { // paid by Alipay or UnionPay as it is out, the payment's answer lost now and then
            send(0, item);
            add(StoryStep::Pay, soon).coins = std::array{300.0, 500.0, 100.0}[m_draws.between(0, 2)];
            if (m_draws.chance(30)) {
                const int64_t killed = soon + m_draws.between(100, 4000);
                add(StoryStep::Kill, killed).relaunchMs = m_draws.between(500, 8000);
            }
            send(soon + m_draws.between(500, 10000), m_draws.chance(50) ? item : otherThan(item));
            break;
        }
        case 11: { // a send told of, then a run of gifts from 仓库 whose lines are owed at a kill
            add(StoryStep::EnterRoom, -200);
            send(0, item);
            const int64_t run = m_draws.chance(70) ? m_draws.between(62000, 140000) : m_draws.between(1000, 5000);
            StoryStep& gifts = add(StoryStep::FreeSend, run);
            gifts.item = m_draws.chance(70) ? 2 : int(m_draws.between(0, kLuckyBoxItem));
            gifts.count = int(m_draws.between(PaidSendLedger::kMostPerAccount, PaidSendLedger::kMostPerAccount + 2));
            // Each leaves once the last is answered, which a brisk service does at once: the kill
            // comes as the run ends, mostly, while its late lines are owed.
            const int64_t killed =
                run + (m_draws.chance(70) ? m_draws.between(3000, 8000) : m_draws.between(1000, 20000));
            const int64_t relaunch = m_draws.between(500, 20000);
            add(StoryStep::Kill, killed).relaunchMs = relaunch;
            send(killed + relaunch + m_draws.between(300, 5000), item);
            break;
        }
        case 12: { // in the room, its line lost in a chat hiccup, and one of its shape sent while it is owed
            add(StoryStep::EnterRoom, -200);
            const int echoed = m_draws.chance(50) ? 0 : 2;
            if (echoed == 2 && m_draws.chance(50)) {
                // A run of gifts from 仓库, answered at once, whose late lines the hiccup cuts into.
                StoryStep& gifts = add(StoryStep::FreeSend, 0);
                gifts.item = echoed;
                gifts.count = int(PaidSendLedger::kMostPerAccount) + 1;
                add(StoryStep::Hiccup, m_draws.between(1000, 6000)).lastsMs = m_draws.between(300, 3000);
                break;
            }
            send(0, echoed);
            // About when its line shows, mostly, and over before the next one's.
            add(StoryStep::Hiccup, m_draws.between(300, 4000)).lastsMs = m_draws.between(500, 4000);
            send(m_draws.between(500, 7000), echoed);
            break;
        }
        case 13: { // paid by Alipay or UnionPay soon, the result a lie mostly, a kill after it now and
                   // then (the order is asked no more), and sends of its price as its coins may come
            StoryStep& payment = add(StoryStep::Pay, 0);
            payment.coins = m_draws.chance(60) ? kStoryItems[item].price
                                               : std::array{300.0, 500.0, 100.0}[m_draws.between(0, 2)];
            payment.lies = m_draws.chance(80);
            const int64_t done = payment.doneMs = m_draws.between(0, 20000);
            if (m_draws.chance(50))
                add(StoryStep::Kill, done + m_draws.between(3000, 15000)).relaunchMs = m_draws.between(500, 8000);
            for (int64_t after = soon; after < done + 130000; after += m_draws.between(5000, 40000))
                send(after, m_draws.chance(70) ? item : otherThan(item));
            break;
        }
        case 14: { // from 仓库, and another device sends its very count, as it is out or once it was told
            if (m_draws.chance(60))
                add(StoryStep::EnterRoom, -200);
            const int gift = m_draws.chance(50) ? kLuckyBoxItem : kLuckyBoxItem - 1;
            add(StoryStep::FreeSend, 0).item = gift;
            if (m_draws.chance(30)) { // logged out as it is out: told at the next login
                const int64_t away = m_draws.between(50, 3000);
                add(StoryStep::Logout, away);
                add(StoryStep::Login, away + m_draws.between(300, 20000)).account = kStoryAccounts[0];
            }
            // Inside its window, or once its watch ended.
            const int64_t theirs = m_draws.chance(30) ? soon : m_draws.between(65000, 200000);
            sentFromStorageElsewhere(add(StoryStep::StorageElsewhere, theirs), m_draws, gift, false);
            // 仓库 read again as gifts from it are sent, of the other mostly: one of the same is
            // weighed against that reading in its place.
            const int other = gift == kLuckyBoxItem ? kLuckyBoxItem - 1 : kLuckyBoxItem;
            const int next = m_draws.chance(70) ? other : gift;
            add(StoryStep::FreeSend, theirs + m_draws.between(500, 10000)).item = next;
            break;
        }
        case 15: { // 仓库 run out by another device, then gifts from it
            const int gift = m_draws.chance(50) ? kLuckyBoxItem : kLuckyBoxItem - 1;
            sentFromStorageElsewhere(add(StoryStep::StorageElsewhere, -m_draws.between(100, 3000)), m_draws, gift, true);
            StoryStep& gifts = add(StoryStep::FreeSend, 0);
            gifts.item = gift;
            gifts.count = int(m_draws.between(1, 3));
            send(soon, item);
            break;
        }
        default: { // from 仓库 as it is out, in the room or not
            if (m_draws.chance(70))
                add(StoryStep::EnterRoom, -200);
            send(0, item);
            StoryStep& gift = add(StoryStep::FreeSend, soon);
            gift.item = int(m_draws.between(0, kLuckyBoxItem));
            if (m_draws.chance(30))
                add(StoryStep::Kill, soon + m_draws.between(50, 2000)).relaunchMs = m_draws.between(500, 8000);
            break;
        }
        }
        // Looks about its answer.
        for (int64_t looks = m_draws.between(0, 2); looks > 0; --looks)
            look(m_draws.between(100, 5000));
    }

private:
    StoryStep& add(StoryStep::Kind kind, int64_t offset)
    {
        StoryStep s;
        s.kind = kind;
        s.atMs = std::max<int64_t>(1, m_at + offset);
        m_script.push_back(s);
        return m_script.back();
    }
    void send(int64_t offset, int item)
    {
        StoryStep& s = add(StoryStep::Send, offset);
        s.item = item;
        s.anyway = m_draws.chance(90);
        s.answerMs = m_draws.between(300, 6000);
    }
    void look(int64_t offset) { add(StoryStep::Look, offset); }
    void elsewhere(int64_t offset, double coins)
    {
        StoryStep& s = add(StoryStep::Elsewhere, offset);
        s.account = kStoryAccounts[m_draws.chance(85) ? 0 : 1];
        s.coins = coins;
    }
    int otherThan(int item) { return (item + int(m_draws.between(1, kLuckyBoxItem))) % (kLuckyBoxItem + 1); }

    std::vector<StoryStep>& m_script;
    int64_t m_at;
    Draws& m_draws;
};

// A story that leans on the rare orders: scenes close together and far apart, each a send and
// what may cross it while it is out (a kill, a logout, leaving its room, a move nothing explains
// or one by a price, a resend and its 仍然发送, others as a lucky box's prize is out, a payment and
// a result that lies, its screen closed, gifts from 仓库 and a run of them owing their lines at a
// kill, its line lost in the room beside one of its shape, another device sending a gift's count
// from 仓库 or running it out, a look about its answer); lucky boxes are sent and opened as the
// client opens them, rather than prizes coming unasked; and sends leave outside the room as in it.
std::vector<StoryStep> leaningScriptOf(uint64_t seed)
{
    Draws draws(seed);
    StoryStep login;
    login.kind = StoryStep::Login;
    login.account = kStoryAccounts[0];
    std::vector<StoryStep> script{login};
    int64_t at = 0;
    for (int64_t scenes = draws.between(4, 8); scenes > 0; --scenes) {
        const int gap = int(draws.between(0, 99));
        at += gap < 40 ? draws.between(1000, 10000) : gap < 80 ? draws.between(10000, 70000) : draws.between(70000, 150000);
        Scene(script, at, draws).play();
    }
    std::stable_sort(script.begin(), script.end(),
                     [](const StoryStep& a, const StoryStep& b) { return a.atMs < b.atMs; });
    return script;
}

Story generated(Mode mode, uint64_t seed)
{
    if (mode == Mode::Leaning)
        return {"leaning seed " + std::to_string(seed), seed, leaningScriptOf(seed)};
    return {"seed " + std::to_string(seed), seed, uniformScriptOf(seed)};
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
        {"times", "a lucky box opened twice"},
        {"never opened", "a lucky box told taken, never opened"},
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

// The story's events, and the form to keep it in once its fault is mended.
std::string shown(const Story& played, const std::vector<StoryStep>& script)
{
    PaidSendStory story(played.seed, true);
    story.play(script);
    std::ostringstream text;
    text << played.name << ", cut to " << script.size() << " steps, breaks:\n";
    for (const auto& line : story.broken())
        text << "  " << line << "\n";
    for (const auto& line : story.log())
        text << "    " << line << "\n";
    KeptStory kept{played.seed, "(what it broke)", {story.orders().begin(), story.orders().end()}, script};
    if (kept.reaches.empty())
        kept.reaches.push_back("(a rare order it must reach)");
    text << "kept as:\n" << keptText(kept);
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

// The stories LUMORA_STORY_MODE names: "lean" for the leaning ones, else the uniform ones.
Mode modeNamed()
{
    const char* named = std::getenv("LUMORA_STORY_MODE");
    return named && std::string(named) == "lean" ? Mode::Leaning : Mode::Uniform;
}

// The seeds to play: 1 to `count`, or those LUMORA_STORY_SEED names.
std::pair<uint64_t, uint64_t> seedRange(uint64_t count)
{
    const char* named = std::getenv("LUMORA_STORY_SEED");
    if (!named || !*named)
        return {1, count};
    char* rest = nullptr;
    const uint64_t first = std::strtoull(named, &rest, 10);
    return {first, *rest == '-' ? std::strtoull(rest + 1, nullptr, 10) : first};
}

const char* const kKeptStoriesPath = LUMORA_SOURCE_DIR "/tests/service/PaidSendStoriesThatBroke.txt";

// Each story, and a failure for those that break an invariant: the first of each kind of break
// cut and printed, every failing seed listed by its kinds. LUMORA_STORY_CUTS names a file that
// every failing story is added to, cut, as scripts/stories collects them. `eachPlayed` hears
// each story as it ended. Returns how many of the stories reached each rare order.
std::map<std::string, uint64_t> expectEveryStoryHolds(
    uint64_t first, uint64_t last, const std::function<Story(uint64_t)>& storyAt,
    const std::function<void(uint64_t, const PaidSendStory&)>& eachPlayed = {})
{
    HomeInMemory home;
    const char* cutsPath = std::getenv("LUMORA_STORY_CUTS");
    std::ofstream cuts;
    if (cutsPath && *cutsPath)
        cuts.open(cutsPath, std::ios::app);
    size_t failing = 0;
    std::map<std::string, std::vector<uint64_t>> seedsBy; // each kind of break, the seeds that show it
    std::map<std::string, uint64_t> orders;
    for (uint64_t i = first; i <= last; ++i) {
        const Story story = storyAt(i);
        const auto& script = story.script;
        PaidSendStory played(story.seed, false);
        played.play(script);
        for (const auto& order : played.orders())
            ++orders[order];
        if (eachPlayed)
            eachPlayed(i, played);
        const auto& broken = played.broken();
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
                const auto text = shown(story, cut(story.seed, script, kind));
                if (seedsBy[kind].empty())
                    ADD_FAILURE() << text;
                if (cuts.is_open())
                    cuts << text << "\n" << std::flush;
            }
            seedsBy[kind].push_back(story.seed);
        }
        std::cout << "story " << story.seed << " breaks: " << named << " (" << story.name << ")" << std::endl;
    }
    std::ostringstream seeds;
    for (const auto& [kind, those] : seedsBy) {
        seeds << "\n  " << kind << " (" << those.size() << "):";
        for (uint64_t seed : those)
            seeds << " " << seed;
    }
    EXPECT_EQ(failing, 0u) << "stories of " << last - first + 1 << " that break an invariant:" << seeds.str();
    return orders;
}

// A line for each rare order: how many of the stories reached it (scripts/stories sums them).
void printOrders(const std::map<std::string, uint64_t>& orders)
{
    for (const auto& [order, stories] : orders)
        std::cout << "order reached by " << stories << " stories: " << order << std::endl;
}

// The uniform stories, or as LUMORA_STORY_MODE and LUMORA_STORY_SEED say.
TEST(PaidSendLedgerPropertyTest, NoStoryTellsTheUserMoreThanTheEvidenceProves)
{
    const Mode mode = modeNamed();
    const auto [first, last] = seedRange(kSeeds);
    if (first == last)
        std::cout << shown(generated(mode, first), generated(mode, first).script);
    printOrders(expectEveryStoryHolds(first, last, [mode](uint64_t seed) { return generated(mode, seed); }));
}

// The leaning stories, which reach every rare order: the rarest, a line beside one of its shape
// lost in the room, a send answered taken after its room was left or a late line of a send told
// unknown, in about one story of 40 (a kill while eight lines are owed: one of 30 leaning
// stories, one of 7,500 uniform ones).
TEST(PaidSendLedgerPropertyTest, NoLeaningStoryTellsTheUserMoreThanTheEvidenceProves)
{
    const auto orders =
        expectEveryStoryHolds(1, kLeaningSeeds, [](uint64_t seed) { return generated(Mode::Leaning, seed); });
    printOrders(orders);
    for (const char* order : kRareOrders)
        EXPECT_GE(orders.count(order) ? orders.at(order) : 0, kLeaningSeeds / 400) << "reached too seldom: " << order;
}

// Each kept story holds, and still reaches the orders it was kept for: one that no longer does
// plays another story than the one that broke, and guards nothing.
TEST(PaidSendLedgerPropertyTest, TheStoriesThatOnceBrokeHold)
{
    std::ifstream list(kKeptStoriesPath);
    std::string error;
    const auto kept = readKeptStories(list, error);
    ASSERT_TRUE(error.empty()) << kKeptStoriesPath << ", " << error;
    ASSERT_FALSE(kept.empty()) << "no stories in " << kKeptStoriesPath;
    expectEveryStoryHolds(
        0, kept.size() - 1,
        [&](uint64_t i) {
            return Story{"kept story " + std::to_string(kept[i].seed) + " (line " + std::to_string(kept[i].line) + ")",
                         kept[i].seed, kept[i].steps};
        },
        [&](uint64_t i, const PaidSendStory& played) {
            std::string reached;
            for (const auto& order : played.orders())
                reached += "\n  reaches " + order;
            for (const auto& order : kept[i].reaches)
                EXPECT_TRUE(played.orders().count(order))
                    << "the kept story " << kept[i].seed << " (line " << kept[i].line << ", \"" << kept[i].broke
                    << "\") no longer reaches \"" << order << "\": it no longer plays the story that broke; now it"
                    << (reached.empty() ? " reaches no rare order" : reached);
        });
}

} // namespace
