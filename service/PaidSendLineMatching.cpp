#include "service/PaidSendLineMatching.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <unordered_set>

using namespace lumora;

void PaidSendLineMatching::stillDue(const std::string& account, const std::string& echo, uint64_t send,
                                    Clock::TimePoint until)
{
    m_due[send] = {{account, echo}, until};
}

void PaidSendLineMatching::forgetPast()
{
    std::erase_if(m_due, [](const auto& due) { return Clock::now() >= due.second.until; });
}

lumora::Clock::TimePoint PaidSendLineMatching::dueUntil() const
{
    Clock::TimePoint latest = Clock::TimePoint::min();
    for (const auto& [send, due] : m_due)
        latest = std::max(latest, due.until);
    return latest;
}

std::set<uint64_t> PaidSendLineMatching::due(const std::string& account, const std::string& echo)
{
    forgetPast();
    std::set<uint64_t> sends;
    for (const auto& [send, due] : m_due)
        if (due.shape.first == account && due.shape.second == echo)
            sends.insert(send);
    return sends;
}

bool PaidSendLineMatching::heldOrDue(uint64_t send, const Held& held) const
{
    return m_due.count(send) || held(send);
}

void PaidSendLineMatching::forget(Shape& shape, uint64_t line)
{
    const auto it = shape.lines.find(line);
    if (it == shape.lines.end())
        return;
    if (it->second.send)
        shape.lineOf.erase(*it->second.send);
    shape.forgottenEdges += it->second.sends.size();
    shape.lines.erase(it);
}

void PaidSendLineMatching::forgetUnheld(Shape& shape, const Held& held)
{
    // A send held no more is never held again: each line looks past it once.
    std::vector<uint64_t> unheld;
    for (auto& [id, line] : shape.lines) {
        while (line.heldFrom < line.sends.size() && !heldOrDue(line.sends[line.heldFrom], held))
            ++line.heldFrom;
        if (line.heldFrom == line.sends.size())
            unheld.push_back(id);
    }
    for (uint64_t id : unheld)
        forget(shape, id);
}

bool PaidSendLineMatching::weighsOn(const std::string& account, const std::string& echo, const Held& held)
{
    forgetPast();
    const auto it = m_shapes.find({account, echo});
    if (it == m_shapes.end())
        return false;
    forgetUnheld(it->second, held);
    return !it->second.lines.empty();
}

bool PaidSendLineMatching::match(Shape& shape, uint64_t line)
{
    Line& start = shape.lines.at(line);
    for (uint64_t send : start.sends)
        if (!shape.lineOf.count(send)) {
            start.send = send;
            shape.lineOf[send] = line;
            return true;
        }
    // Breadth first through the lines whose sends it may take, each of which takes another.
    std::unordered_map<uint64_t, uint64_t> reachedFrom; // a send, and the line that reached it
    std::deque<uint64_t> lines{line};
    while (!lines.empty()) {
        const uint64_t from = lines.front();
        lines.pop_front();
        for (uint64_t send : shape.lines.at(from).sends) {
            if (!reachedFrom.emplace(send, from).second)
                continue;
            const auto taken = shape.lineOf.find(send);
            if (taken != shape.lineOf.end()) {
                lines.push_back(taken->second);
                continue;
            }
            // Free: each line along the path takes the send that reached it.
            for (uint64_t at = from;;) {
                Line& l = shape.lines.at(at);
                const std::optional<uint64_t> had = l.send;
                l.send = send;
                shape.lineOf[send] = at;
                if (!had)
                    return true;
                send = *had;
                at = reachedFrom.at(send);
            }
        }
    }
    return false;
}

std::set<uint64_t> PaidSendLineMatching::inEveryMatching(const Shape& shape)
{
    // A line's send may do without it where the line can take a send free in the matching, or one
    // whose own line can do without it: backwards from the free sends. The others are in every one.
    std::unordered_set<uint64_t> canDoWithout;
    std::deque<uint64_t> sends;
    for (const auto& [send, lines] : shape.linesNaming)
        if (!shape.lineOf.count(send))
            sends.push_back(send);
    while (!sends.empty() && canDoWithout.size() < shape.lines.size()) {
        const uint64_t send = sends.front();
        sends.pop_front();
        for (uint64_t id : shape.linesNaming.at(send)) {
            const auto line = shape.lines.find(id);
            if (line == shape.lines.end() || line->second.send == send || !canDoWithout.insert(id).second)
                continue;
            sends.push_back(*line->second.send);
        }
    }
    std::set<uint64_t> proven;
    for (const auto& [id, line] : shape.lines)
        if (!canDoWithout.count(id))
            proven.insert(*line.send);
    return proven;
}

std::set<uint64_t> PaidSendLineMatching::prove(const std::string& account, const std::string& echo,
                                               const std::set<uint64_t>& mayBe, const Held& held)
{
    forgetPast();
    const Key key{account, echo};
    Shape& shape = m_shapes[key];
    const uint64_t id = ++m_lastLine;
    Line& line = shape.lines[id];
    line.sends.assign(mayBe.begin(), mayBe.end());
    for (uint64_t send : mayBe)
        shape.linesNaming[send].push_back(id);
    shape.edges += mayBe.size();
    // A line none of whose sends is held or may still make a line proves nothing of one held (of
    // any shape: none is kept longer than it may prove something).
    for (auto it = m_shapes.begin(); it != m_shapes.end();) {
        forgetUnheld(it->second, held);
        it = it->second.lines.empty() && it->first != key ? m_shapes.erase(it) : std::next(it);
    }
    // More lines than their sends could make: the oldest prove nothing.
    while (shape.lines.count(id) && !match(shape, id))
        forget(shape, shape.lines.begin()->first);
    const std::set<uint64_t> proven = inEveryMatching(shape);
    for (uint64_t send : proven) {
        m_due.erase(send);
        for (uint64_t naming : shape.linesNaming.at(send))
            forget(shape, naming);
    }
    if (shape.lines.empty()) {
        m_shapes.erase(key);
    } else if (shape.forgottenEdges > shape.edges / 2) {
        // Forgotten lines are passed over where sends name them until there are as many as the rest.
        shape.linesNaming.clear();
        for (const auto& [lineId, l] : shape.lines)
            for (uint64_t send : l.sends)
                shape.linesNaming[send].push_back(lineId);
        shape.edges -= shape.forgottenEdges;
        shape.forgottenEdges = 0;
    }
    return proven;
}

bool PaidSendLineMatching::mayYetProve(const std::string& account, const std::string& echo, uint64_t send,
                                       const Held& mayMakeLine)
{
    forgetPast();
    const auto shape = m_shapes.find({account, echo});
    if (shape == m_shapes.end())
        return false;
    // A new line names only sends that may still make one: it bears on the sends its lines join.
    std::unordered_set<uint64_t> reached{send};
    std::deque<uint64_t> sends{send};
    while (!sends.empty()) {
        const auto naming = shape->second.linesNaming.find(sends.front());
        sends.pop_front();
        if (naming == shape->second.linesNaming.end())
            continue;
        for (uint64_t id : naming->second) {
            const auto line = shape->second.lines.find(id);
            if (line == shape->second.lines.end())
                continue; // forgotten
            for (uint64_t other : line->second.sends) {
                if (!reached.insert(other).second)
                    continue;
                if (m_due.count(other) || mayMakeLine(other))
                    return true;
                sends.push_back(other);
            }
        }
    }
    return false;
}

void PaidSendLineMatching::clear()
{
    m_shapes.clear();
    m_due.clear();
}
