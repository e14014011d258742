/*
 * Keeps a story's record of sends, of what the user was told about them and of the answers to
 * questions, then judges that record against what the simulated service really did. A send gets
 * its index when it is decided, and the later calls add its leaving, its readings and its words
 * under that index. Once the story is over, the check first works out which coin moves the
 * client's balance model could not account for. A false word is then forgiven where such a move,
 * or a matching gift from another device, could have misled the client. The remaining false words,
 * unreported takes, wrongly opened boxes and unwarned repeats become lines of text.
 */
#include "PaidSendTold.h"

#include <algorithm>
#include <cmath>
#include <set>

using simulated_paid_service::Truth;

namespace {

// A move of whole hundreds is what the sends' prices, and their sums, look like.
bool priceLike(double coins) { return std::fmod(std::fabs(coins), 100) == 0; }

} // namespace

// The index is the send's place in m_sends and also ends its name, so a second send of the same
// item still has a name of its own: the fifth send of the story ends in "#4". Sends must therefore
// never be removed or reordered.
int PaidSendTold::decided(const std::string& account, const std::string& item, double price, Time at, bool box)
{
    const int index = int(m_sends.size());
    Send send{account, item, item + "#" + std::to_string(index), price, at, std::nullopt, at, box, 0, 0, std::nullopt};
    m_byWhat[send.what] = index;
    m_sends.push_back(std::move(send));
    return index;
}

void PaidSendTold::left(int send, Time at, Time balanceReadLeft)
{
    m_sends.at(size_t(send)).leftAt = at;
    m_sends.at(size_t(send)).balanceReadLeft = balanceReadLeft;
}

// A send from 仓库 that never comes through here has no storage reading time, and blurred() then
// excuses nothing of it.
void PaidSendTold::weighedAgainst(int send, int gift, int count, std::optional<Time> storageReadLeft)
{
    Send& s = m_sends.at(size_t(send));
    s.gift = gift;
    s.count = count;
    s.storageReadLeft = storageReadLeft;
}

std::optional<int> PaidSendTold::sendNamed(const std::string& what) const
{
    auto it = m_byWhat.find(what);
    return it == m_byWhat.end() ? std::nullopt : std::optional(it->second);
}

// Words that were not shown are kept too: wrong() judges them like the others, while toldTaken()
// counts shown ones alone.
void PaidSendTold::told(int send, Kind kind, Time at, bool shown) { m_words.push_back({send, kind, at, shown}); }

// The user saw "已成功" of it (by `by`).
bool PaidSendTold::toldTaken(int send, std::optional<Time> by) const
{
    return std::any_of(m_words.begin(), m_words.end(), [&](const Word& w) {
        return w.send == send && w.kind == Kind::Taken && w.shown && (!by || w.at <= *by);
    });
}

// The name is turned into its item because warnedOf() compares items: a yes to a question about
// one send also covers other sends of that item.
void PaidSendTold::answeredAnyway(const std::string& what, Time at)
{
    const auto named = sendNamed(what);
    m_anyway.push_back({named ? send(*named).item : what, at});
}

const char* PaidSendTold::words(Kind kind)
{
    switch (kind) {
    case Kind::Taken:
        return "已成功";
    case Kind::NotCharged:
        return "目前未扣费";
    case Kind::NotSent:
        return "未发送";
    case Kind::Unknown:
        return "发送结果未知";
    default:
        return "可能已扣费";
    }
}

// The window runs from the reading the send was weighed against to its first word other than
// 可能已扣费, both ends included. With no such word it stays open.
bool PaidSendTold::blurred(int index, const Moves& unseen, const StorageMoves& storageMoves) const
{
    const Send& s = send(index);
    std::optional<Time> firstWord;
    for (const Word& w : m_words)
        if (w.send == index && w.kind != Kind::MayBe && (!firstWord || w.at < *firstWord))
            firstWord = w.at;
    // A gift from 仓库 moves no coins: only another device's gifts of its very count blur its readings,
    // and only inside the send's own window: it leaves on a reading of 仓库 made after the tap.
    if (s.price == 0)
        return s.storageReadLeft && std::any_of(storageMoves.begin(), storageMoves.end(), [&](const Truth::StorageMove& move) {
                   // For a send of 10, another device's 10 inside the window blurs it, while its 3
                   // does not.
                   return move.account == s.account && move.gift.item == s.gift && move.gift.count == s.count &&
                          move.at >= std::max(*s.storageReadLeft, s.decidedAt) && (!firstWord || move.at <= *firstWord);
               });
    // The move need not equal the send's price, since sums of prices are multiples of 100 too: for
    // a send of 300, a move of 500 blurs and one of 37 does not.
    return std::any_of(unseen.begin(), unseen.end(), [&](const Truth::Move& move) {
        return move.account == s.account && priceLike(move.coins) && move.at >= s.balanceReadLeft &&
               (!firstWord || move.at <= *firstWord);
    });
}

// "已成功" must be true when it is told, not only by the end.
bool PaidSendTold::wrong(const Word& w, const Truth& truth) const
{
    if (w.kind == Kind::Taken)
        return !truth.taken(w.send) || truth.takenAt(w.send) > w.at;
    return truth.taken(w.send) && (w.kind == Kind::NotCharged || w.kind == Kind::NotSent);
}

// Repeats until a pass excuses nothing new, because a move added for one send can blur a word
// already passed over. It ends because a send is excused at most once.
PaidSendTold::Moves PaidSendTold::unseenMoves(const Truth& truth) const
{
    Moves unseen = truth.moves();
    std::set<int> excused;
    for (bool more = true; more;) {
        more = false;
        for (const Word& w : m_words) {
            if (w.kind != Kind::Taken && w.kind != Kind::NotCharged)
                continue;
            if (excused.count(w.send) || !blurred(w.send, unseen, truth.storageMoves()))
                continue;
            excused.insert(w.send);
            more = true;
            // Its take, where the model did not count it then; its price, where it counted one
            // that never came. A gift from 仓库 counted none.
            const Send& s = send(w.send);
            if (s.price == 0)
                continue;
            // A send of 300 told 目前未扣费 but taken adds a move of -300 at its take; one told 已成功 but
            // never taken adds +300 at the word.
            if (truth.taken(w.send) && (w.kind != Kind::Taken || truth.takenAt(w.send) > w.at))
                unseen.push_back({s.account, -s.price, truth.takenAt(w.send)});
            else if (!truth.taken(w.send) && w.kind == Kind::Taken)
                unseen.push_back({s.account, s.price, w.at});
        }
    }
    return unseen;
}

// Both sends must have left, as their leaving times are read unchecked. Being told 已成功 after the
// second was decided comes too late to count as a warning; an answer to a question counts up to
// the moment the second leaves.
bool PaidSendTold::warnedOf(int first, int second) const
{
    const Send& a = send(first);
    const Send& b = send(second);
    const bool askedOf = std::any_of(m_anyway.begin(), m_anyway.end(), [&](const Anyway& anyway) {
        return anyway.item == a.item && anyway.at >= *a.leftAt && anyway.at <= *b.leftAt;
    });
    return toldTaken(first, b.decidedAt) || askedOf;
}

std::vector<std::string> PaidSendTold::broken(const Truth& truth, const std::function<std::string(Time)>& stamp) const
{
    std::vector<std::string> broken;
    const Moves unseen = unseenMoves(truth);
    for (const Word& w : m_words)
        if (wrong(w, truth) && !blurred(w.send, unseen, truth.storageMoves()))
            broken.push_back(stamp(w.at) + " told \"" + words(w.kind) + "\" of " + send(w.send).what +
                             (!truth.taken(w.send)      ? ", which the service never took"
                              : w.kind == Kind::Taken ? ", which the service took only at " + stamp(truth.takenAt(w.send))
                                                        : ", which the service took"));
    for (int send : m_takesHeard)
        if (!toldTaken(send))
            broken.push_back("the client heard " + this->send(send).what + " taken, and never told the user");
    for (size_t i = 0; i < m_sends.size(); ++i) {
        const auto opened = m_boxesOpened.find(int(i));
        const int times = opened == m_boxesOpened.end() ? 0 : opened->second;
        if (times > 1)
            broken.push_back("the lucky box of " + m_sends[i].what + " was opened " + std::to_string(times) + " times");
        else if (m_sends[i].box && toldTaken(int(i)) && times == 0)
            broken.push_back("the lucky box of " + m_sends[i].what + " was told taken and never opened");
    }
    // Pairs are compared in the order they were decided, and matter only where the service took
    // both.
    for (size_t second = 0; second < m_sends.size(); ++second)
        for (size_t first = 0; first < second; ++first) {
            const Send& a = m_sends[first];
            const Send& b = m_sends[second];
            if (a.account != b.account || a.item != b.item || !truth.taken(int(first)) || !truth.taken(int(second)))
                continue;
            if (!warnedOf(int(first), int(second)) && !blurred(int(first), unseen, truth.storageMoves()))
                broken.push_back(stamp(*b.leftAt) + " " + b.what + " taken after " + a.what +
                                 " was, though the user was told neither of that take nor asked");
        }
    return broken;
}
