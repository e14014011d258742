#pragma once
#include <cstdint>
#include <span>

class SocketReceiveBuffer;
class SocketResponseParseDelegate;

// Decodes what a room's chat connection reads and hands each message to the delegate method
// of its `cmd`. Only complete lines are decoded; a line that is not a JSON object (broken
// UTF-8 included) is dropped alone, and the lines around it still arrive.
class SocketResponseParseMethod {
public:
    // Deeper messages are dropped: the rooms copy and re-serialise messages recursively.
    static constexpr int kMaxNesting = 32;

    // Adds `data` to the connection's `buffer` and dispatches every line it completes, in
    // order. A null delegate drops them. The delegate must outlive the call.
    static void socketResponseParseMessage(SocketReceiveBuffer& buffer, std::span<const std::uint8_t> data,
                                           SocketResponseParseDelegate* delegate);
};
