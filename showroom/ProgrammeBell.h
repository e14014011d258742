#pragma once
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Posted when a programme's detail screen changed its start notice: object the new state
// (bool), user info "showId" (int) the programme's id.
inline const std::string UpdateSubscribeStatus = "UpdateSubscribeStatus";

// The start-of-show bell of a programme: one subscribe or unsubscribe request at a time, and
// the texts its answers show. Completions run on the main loop.
class ProgrammeBell : public std::enable_shared_from_this<ProgrammeBell> {
public:
    struct Handlers {
        std::function<void(bool busy)> busy;           // a request starts or ends
        // The service took the change for that programme (the screen may show another by now).
        std::function<void(bool subscribed, int showId)> changed;
        std::function<void(const std::string&)> message;
    };
    // `tellsLimit`: an addSub answer other than 0 and 1 says "订阅数已满" rather than "订阅失败".
    ProgrammeBell(Handlers handlers, bool tellsLimit);

    // Not logged in: asks for a login (object `screen`) and sends nothing. Otherwise sends delSub
    // when subscribed, else addSub, unless a request is in flight (then the tap is ignored).
    void ring(const void* screen, bool subscribed, int showId);
    bool isNotiLoading() const { return m_isNotiLoading; }

private:
    void answered(bool adding, int showId, const std::optional<std::string>& text,
                  const std::optional<lumora::Error>& error);

    Handlers m_handlers;
    bool m_tellsLimit;
    bool m_isNotiLoading = false;
};
