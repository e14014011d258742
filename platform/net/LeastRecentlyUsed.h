#pragma once
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumora::net {

// Items by key with a cost each, most recently used first, so that the least recently used go
// first when the total must shrink. Not thread-safe.
template <typename Value>
class LeastRecentlyUsed {
public:
    struct Item {
        std::string key;
        uint64_t cost = 0;
        Value value;
    };

    // The item's value, now the most recently used; nullptr when absent.
    Value* use(const std::string& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->value;
    }

    // Adds or replaces the item, as the most recently used.
    void put(std::string key, uint64_t cost, Value value)
    {
        take(key);
        m_order.push_front(Item{key, cost, std::move(value)});
        m_index.emplace(std::move(key), m_order.begin());
        m_total += cost;
    }

    std::optional<Item> take(const std::string& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return std::nullopt;
        Item item = std::move(*it->second);
        m_order.erase(it->second);
        m_index.erase(it);
        m_total -= item.cost;
        return item;
    }

    // Takes the least recently used items until the total is at most `capacity`.
    std::vector<Item> shrinkTo(uint64_t capacity)
    {
        std::vector<Item> out;
        while (m_total > capacity && !m_order.empty())
            out.push_back(*take(m_order.back().key));
        return out;
    }

    uint64_t totalCost() const { return m_total; }

private:
    std::list<Item> m_order;
    std::unordered_map<std::string, typename std::list<Item>::iterator> m_index;
    uint64_t m_total = 0;
};

} // namespace lumora::net
