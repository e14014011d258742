#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

// The cells a scrolling list shows, by their place in it, and those it let go of, by reuse
// identifier, to be handed out again as they are (after prepareForReuse). Cells without an
// identifier are not kept.
template <class Key, class Cell>
class CellPool {
public:
    using Shown = std::map<Key, std::shared_ptr<Cell>>;

    const Shown& shown() const { return m_shown; }
    // Null when nothing is shown there.
    std::shared_ptr<Cell> at(const Key& key) const
    {
        auto it = m_shown.find(key);
        return it == m_shown.end() ? nullptr : it->second;
    }
    void show(const Key& key, std::shared_ptr<Cell> cell) { m_shown[key] = std::move(cell); }
    // After the list's rows moved.
    void replaceShown(Shown shown) { m_shown = std::move(shown); }
    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> cells;
        for (auto& [key, cell] : m_shown)
            cells.push_back(cell);
        return cells;
    }
    std::vector<Key> keys() const
    {
        std::vector<Key> keys;
        for (auto& [key, cell] : m_shown)
            keys.push_back(key);
        return keys;
    }

    // Takes the cell shown at `key` off the list and into the pool.
    void recycle(const Key& key)
    {
        auto it = m_shown.find(key);
        if (it == m_shown.end())
            return;
        auto cell = it->second;
        m_shown.erase(it);
        cell->removeFromSuperview();
        put(cell);
    }
    void put(const std::shared_ptr<Cell>& cell)
    {
        if (!cell->reuseIdentifier().empty())
            m_pool[cell->reuseIdentifier()].push_back(cell);
    }
    std::shared_ptr<Cell> dequeue(const std::string& identifier)
    {
        auto it = m_pool.find(identifier);
        if (it == m_pool.end() || it->second.empty())
            return nullptr;
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

private:
    Shown m_shown;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> m_pool;
};

} // namespace lumora
