#pragma once
#include <chrono>
#include <optional>

namespace lumora {

class RefreshTableView;

// Where a pull sits: the header above the first row or the footer below the last.
enum RefreshTablePosition { RefreshTablePositionTop = 0, RefreshTablePositionBottom = 1 };

// What a pull-to-refresh header or footer asks its owner.
class RefreshTableDelegate {
public:
    virtual ~RefreshTableDelegate() = default;
    // The user pulled past the threshold and let go.
    virtual void refreshTableDidTrigger(RefreshTableView* view, RefreshTablePosition position) {}
    // While loading, a pull triggers nothing.
    virtual bool refreshTableIsLoading(RefreshTableView* view) { return false; }
    // Shown under the prompt; nothing shows no date.
    virtual std::optional<std::chrono::system_clock::time_point> refreshTableLastUpdated(RefreshTableView* view)
    {
        return std::nullopt;
    }
};

} // namespace lumora
