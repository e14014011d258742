/*
 * Checks how observers are registered, matched, called and dropped, both on a NotificationCenter
 * and on the observers that a KeyValueObservable carries. A registration joins an owner, a
 * handler, a name and an optional object, and a post calls the matching handlers on the posting
 * thread before it returns. An owner given as a plain pointer is the key for removal, while one
 * given as a shared pointer is held weakly and its registration goes after it dies.
 */
#include "platform/foundation/KeyValueObservable.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace lumora;

namespace {

class NotificationCenterTest : public testing::Test {
protected:
    NotificationCenter center; // a private center: nothing leaks between tests
    std::vector<std::string> calls;

    // The handler keeps a pointer to the fixture and appends to calls, so it may only run while
    // the fixture lives; the center is a member too and ends with it.
    NotificationCenter::Handler record(std::string tag)
    {
        return [this, tag](const Notification&) { calls.push_back(tag); };
    }
};

struct Screen {
    std::vector<std::string> seen;
};

} // namespace

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderFilteredByNameAndObject)
{
    // Only the addresses matter here: a and b stand for observers, view for the posting object.
    int a = 0, b = 0, view = 0;
    center.addObserver(&a, record("a-any"), "LUMORANEEDLOGIN");
    center.addObserver(&b, record("b-view"), "LUMORANEEDLOGIN", &view);
    center.addObserver(&a, record("a-every-name"), "");
    center.addObserver(&b, record("b-other"), "OTHER");

    // Matches a-any by its name, b-view by name and object, and a-every-name because an empty name
    // takes all posts; b-other waits for a different name.
    center.postNotificationName("LUMORANEEDLOGIN", &view);
    EXPECT_EQ(calls, (std::vector<std::string>{"a-any", "b-view", "a-every-name"}));

    calls.clear();
    center.postNotificationName("LUMORANEEDLOGIN"); // no object: only the unfiltered observers
    EXPECT_EQ(calls, (std::vector<std::string>{"a-any", "a-every-name"}));
}

TEST_F(NotificationCenterTest, ObjectsAndUserInfoReachTheObserver)
{
    auto screen = std::make_shared<Screen>();
    std::shared_ptr<Screen> received;
    const bool* flag = nullptr;
    bool flagValue = false;
    const int* height = nullptr;
    int heightValue = 0;
    center.addObserver(this, [&](const Notification& note) {
        if (note.name == "need")
            received = note.object.shared<Screen>();
        // This handler gets all three posts, and not each carries a bool or a height, so the
        // pointers are tested before they are read. The values are copied out because the posted
        // temporaries do not outlive the post.
        if ((flag = note.object.value<bool>()))
            flagValue = *flag;
        if ((height = note.info<int>("height")))
            heightValue = *height;
    }, "");
    center.postNotificationName("need", screen);
    center.postNotificationName("SIGNIN_STATUS_CHANGED", false);
    center.postNotificationName("keyboard", nullptr, {{"height", 216}});
    EXPECT_EQ(received, screen);
    EXPECT_FALSE(flagValue);
    EXPECT_EQ(heightValue, 216);
}

TEST_F(NotificationCenterTest, RemovedObserversAreNotCalledEvenDuringAPost)
{
    int a = 0, b = 0, c = 0;
    center.addObserver(&a, [&](const Notification&) {
        calls.push_back("a");
        center.removeObserver(&b); // b registered later: must not be called for this post
    }, "n");
    center.addObserver(&b, record("b"), "n");
    center.addObserver(&c, record("c-n"), "n");
    center.addObserver(&c, record("c-m"), "m");
    // Removing with a name drops c-n alone; c-m stays and answers the second post.
    center.removeObserver(&c, "n");
    center.postNotificationName("n");
    center.postNotificationName("m");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c-m"}));
    // b went during the first post and c-n before it, which leaves a and c-m.
    EXPECT_EQ(center.observerCount(), 2u);
}

TEST_F(NotificationCenterTest, WeakObserversStopWhenTheyDie)
{
    auto screen = std::make_shared<Screen>();
    center.addObserver<Screen>(screen, [](Screen& s, const Notification& note) { s.seen.push_back(note.name); },
                               "SIGNIN_STATUS_CHANGED");
    center.postNotificationName("SIGNIN_STATUS_CHANGED");
    EXPECT_EQ(screen->seen.size(), 1u);
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired()); // the center does not keep its observers alive
    center.postNotificationName("SIGNIN_STATUS_CHANGED");
    // A count of 0 shows that the dead observer's registration is gone, not merely skipped.
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThread)
{
    // Both ids are written on the other thread and read after join, so they need no lock.
    std::thread::id deliveredOn;
    center.addObserver(this, [&](const Notification&) { deliveredOn = std::this_thread::get_id(); }, "n");
    std::thread::id poster;
    std::thread([&] {
        poster = std::this_thread::get_id();
        center.postNotificationName("n");
    }).join();
    EXPECT_EQ(deliveredOn, poster);
}

namespace {

class Survey : public KeyValueObservable {
public:
    bool closed() const { return m_closed; }
    // Changes must go through setObservedValue, as a direct write to m_closed would tell no
    // observer.
    void setClosed(bool closed) { setObservedValue(m_closed, closed, "closed"); }

private:
    bool m_closed = false;
};

} // namespace

TEST(KeyValueObservable, EverySetReachesTheKeysObserversWithOldAndNew)
{
    Survey survey;
    std::vector<std::pair<bool, bool>> changes;
    int other = 0;
    survey.keyValueObservers().addObserver(&changes, [&](const Notification& note) {
        EXPECT_EQ(note.object.pointer<KeyValueObservable>(), &survey);
        changes.emplace_back(*note.info<bool>("old"), *note.info<bool>("new"));
    }, "closed");
    survey.keyValueObservers().addObserver(&other, [&](const Notification&) { ++other; }, "opened");

    survey.setClosed(true);
    survey.setClosed(true); // an equal value is reported too
    // Starting from false, the first set reports {false, true} and the second {true, true}.
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
    EXPECT_EQ(other, 0);

    survey.keyValueObservers().removeObserver(&changes);
    survey.setClosed(false);
    // The last set changed the value, but with the observer removed the list stays at two.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FALSE(survey.closed());
}
