#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace lumora {

// The targets and actions of a control or a gesture recognizer, by event mask, called in the
// order they were added. Targets are weak: one that has gone is skipped.
template <class Base>
class TargetActions {
public:
    template <class T, class Sender>
    void add(const std::shared_ptr<T>& target, void (T::*action)(Sender*), unsigned events)
    {
        std::weak_ptr<T> weak = target;
        m_actions.push_back({target.get(), events, [weak, action](Base* sender) {
                                 if (auto t = weak.lock())
                                     ((*t).*action)(dynamic_cast<Sender*>(sender));
                             }});
    }
    template <class T>
    void add(const std::shared_ptr<T>& target, void (T::*action)(), unsigned events)
    {
        std::weak_ptr<T> weak = target;
        m_actions.push_back({target.get(), events, [weak, action](Base*) {
                                 if (auto t = weak.lock())
                                     ((*t).*action)();
                             }});
    }
    // Withdraws the target's actions for the events; a null target withdraws every target's.
    void remove(const void* target, unsigned events)
    {
        for (Action& a : m_actions)
            if (!target || a.target == target)
                a.events &= ~events;
        std::erase_if(m_actions, [](const Action& a) { return a.events == 0; });
    }
    // An action may change the list: the calls run from a copy.
    void send(Base* sender, unsigned events) const
    {
        std::vector<Action> actions = m_actions;
        for (const Action& a : actions)
            if (a.events & events)
                a.call(sender);
    }

private:
    struct Action {
        const void* target;
        unsigned events;
        std::function<void(Base*)> call;
    };
    std::vector<Action> m_actions;
};

} // namespace lumora
