#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The room lines of an account that more than one send may have made, and what they prove
// together. A send makes one line at most: where every way of giving each line a send of its own
// gives one to a send, that send made a line. Lines of one shape (account and echo) are weighed
// together, oldest first; more lines than their sends could make were partly made by something
// the ledger does not know of, and the oldest then prove nothing. One matching of lines to sends
// is kept up to date as lines come and go, so that a line costs about the same however many
// sends are owed theirs. Main thread only.
class PaidSendLineMatching {
public:
    // Whether the ledger still holds a send.
    using Held = std::function<bool(uint64_t)>;

    // A send told as a line's that another may have made: its own line may still come until `until`.
    void stillDue(const std::string& account, const std::string& echo, uint64_t send, lumora::Clock::TimePoint until);
    // The sends of the shape whose own line may still come.
    std::set<uint64_t> due(const std::string& account, const std::string& echo);
    // The latest that a send's own line still due may come, of any shape: min where none is due.
    lumora::Clock::TimePoint dueUntil() const;
    // Whether a line of the shape weighed before still bears on a send held or due.
    bool weighsOn(const std::string& account, const std::string& echo, const Held& held);
    // A line of the shape that any of `mayBe` may have made, weighed with those before it: the
    // sends proven to have made a line. The lines that name them prove nothing more, and are
    // forgotten, as is a proven send's line still due.
    std::set<uint64_t> prove(const std::string& account, const std::string& echo, const std::set<uint64_t>& mayBe,
                             const Held& held);
    // Whether a later line may yet prove that `send` made one weighed: a line names it together with
    // a send that may still make one (`mayMakeLine`, or due), directly or through other lines.
    bool mayYetProve(const std::string& account, const std::string& echo, uint64_t send, const Held& mayMakeLine);
    void clear();

private:
    struct Line {
        std::vector<uint64_t> sends; // that may have made it, held or not, ascending
        size_t heldFrom = 0;         // those before it are held no more (and never again)
        std::optional<uint64_t> send; // its send in the matching
    };
    struct Shape {
        std::map<uint64_t, Line> lines; // oldest first
        std::unordered_map<uint64_t, uint64_t> lineOf; // a send's line in the matching
        std::unordered_map<uint64_t, std::vector<uint64_t>> linesNaming; // some of them forgotten since
        size_t edges = 0, forgottenEdges = 0;
    };
    using Key = std::pair<std::string, std::string>;
    struct Due {
        Key shape;
        lumora::Clock::TimePoint until;
    };

    void forgetPast();
    bool heldOrDue(uint64_t send, const Held& held) const;
    void forgetUnheld(Shape& shape, const Held& held);
    void forget(Shape& shape, uint64_t line);
    // Gives the line a send, moving others along a path of lines that can each take another.
    static bool match(Shape& shape, uint64_t line);
    // The sends that every matching gives a line.
    static std::set<uint64_t> inEveryMatching(const Shape& shape);

    std::map<Key, Shape> m_shapes;
    std::map<uint64_t, Due> m_due;
    uint64_t m_lastLine = 0;
};
