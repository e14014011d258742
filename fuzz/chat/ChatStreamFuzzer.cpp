// Any bytes a chat server sends, in any chunking: lines may be dropped, nothing may crash, and
// how the bytes were cut must not change what is decoded.
#include "service/JsonRead.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"

#include <FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Does with each message what the rooms do: read fields tolerantly and re-serialise it.
class RoomLikeDelegate : public SocketResponseParseDelegate {
public:
    std::vector<std::string> seen;

    void handleGetChatMsg(const nlohmann::json& m) override { take(m); }
    void handleGetGift(const nlohmann::json& m) override { take(m); }
    void handleGetBroadcast(const nlohmann::json& m) override { take(m); }
    void handleGetOther(const nlohmann::json& m) override { take(m); }
    void handleGetVote(const nlohmann::json& m) override { take(m); }
    bool respondsToHandleGetVote() const override { return true; }

private:
    void take(const nlohmann::json& m)
    {
        if (const nlohmann::json* content = lumora::jsonObject(m, "content"))
            (void)lumora::jsonTextOr(*content, "chatmsg");
        seen.push_back(m.dump());
    }
};

std::vector<std::string> decode(const std::vector<std::uint8_t>& bytes, std::uint32_t seed, bool whole)
{
    SocketReceiveBuffer buffer;
    RoomLikeDelegate delegate;
    std::mt19937 random(seed);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t size = whole ? bytes.size() : std::min<std::size_t>(1 + random() % 97, bytes.size() - at);
        SocketResponseParseMethod::socketResponseParseMessage(buffer, {bytes.data() + at, size}, &delegate);
        at += size;
    }
    if (buffer.pendingSize() > SocketReceiveBuffer::kMaxLineLength)
        std::abort();
    return delegate.seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const auto bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    if (decode(bytes, seed, true) != decode(bytes, seed, false))
        std::abort();
    return 0;
}
