#pragma once
#include <functional>
#include <utility>

// A call into a subsystem that the calling subsystem must not know (most often: make that
// subsystem's screen). The start-up installs it; until then it does nothing and gives nothing.
template <class Signature>
class InstalledCall;

template <class Result, class... Args>
class InstalledCall<Result(Args...)> {
public:
    using Function = std::function<Result(Args...)>;

    void install(Function function) { m_function = std::move(function); }
    Result operator()(Args... args) const { return m_function ? m_function(std::forward<Args>(args)...) : Result(); }

private:
    Function m_function;
};
