// Decoding a busy room's chat traffic as the socket delivers it: network-sized reads of mixed
// lines (chat, gifts, broadcasts, fly screens, heartbeats), mostly Chinese text.
#include "service/JsonRead.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Receives the decoded lines in place of a room. The overrides all go to count(), which only looks
// up the line's content and adds one, so the time measured is nearly all decoding.
class CountingDelegate : public SocketResponseParseDelegate {
public:
    std::size_t messages = 0;
    void handleGetChatMsg(const nlohmann::json& m) override { count(m); }
    void handleGetGift(const nlohmann::json& m) override { count(m); }
    void handleGetGlobalGift(const nlohmann::json& m) override { count(m); }
    void handleGetBroadcast(const nlohmann::json& m) override { count(m); }
    void handleGetFlyScreen(const nlohmann::json& m) override { count(m); }

private:
    void count(const nlohmann::json& m)
    {
        // Without this the compiler could drop the lookup, as nothing else uses its result.
        benchmark::DoNotOptimize(lumora::jsonObject(m, "content"));
        ++messages;
    }
};

// 1000 lines in the proportions of a busy room.
std::string roomTraffic(std::size_t& lines)
{
    const char* chats[] = {"主播唱得太好听了！", "大家晚上好～", "求一首《小幸运》", "666666", "哈哈哈哈笑死我了😂"};
    std::string stream;
    lines = 0;
    for (int i = 0; i < 1000; ++i, ++lines) {
        nlohmann::json line;
        // The last digit of i picks the kind, so ten lines hold five chats, two gifts, one line
        // each of cmd 602 and cmd 100, and one heartbeat; 1000 lines hold 500 chats.
        switch (i % 10) {
        case 0: case 1: case 2: case 3: case 4:
            // In these cases i % 5 equals i % 10, so the five texts take equal turns.
            line = {{"cmd", 501}, {"time", "1700000000"},
                    {"content", {{"chatmsg", chats[i % 5]}, {"sendername", "听众" + std::to_string(i)},
                                 {"senderid", std::to_string(100000 + i)}, {"richlevel", "5"}, {"issecrect", "0"}}}};
            break;
        case 5: case 6:
            line = {{"cmd", 601},
                    {"content", {{"giftID", "12"}, {"giftCount", i % 99 + 1}, {"sendName", "土豪" + std::to_string(i)},
                                 {"giftName", "玫瑰花"}, {"receiverName", "主播小美"}}}};
            break;
        case 7:
            line = {{"cmd", 602},
                    {"content", {{"type", "GiftsHint"}, {"sendername", "甲"}, {"receivername", "乙"},
                                 {"num", "99"}, {"giftname", "跑车"}, {"giftimg", "/gift/car.png"}}}};
            break;
        case 8:
            line = {{"cmd", 100},
                    {"content", {{"actionId", 2},
                                 {"data", {{"nickName", "系统"}, {"content", "欢迎来到直播间，请文明发言"}}}}}};
            break;
        case 9:
            stream += "HEARTBEAT_REQUEST\n";
            // The heartbeat is plain text and must skip the JSON append below. This continues the
            // for loop, so ++lines still counts it.
            continue;
        }
        // dump() escapes line breaks inside strings, so a raw one appears only at the end of a
        // line. It leaves Chinese text as UTF-8 of several bytes a character.
        stream += line.dump() + "\n";
    }
    return stream;
}

void decodeRoomTraffic(benchmark::State& state)
{
    std::size_t lines = 0;
    const std::string traffic = roomTraffic(lines);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(traffic.data());
    const auto chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // One buffer serves the whole pass, because a read can end inside a line, or inside a
        // character, and the rest comes with the next read. A new one for each pass keeps passes
        // independent.
        SocketReceiveBuffer buffer;
        CountingDelegate delegate;
        // The last read is cut to what is left: with 1448-byte reads, 3000 bytes would go in as
        // 1448, 1448 and 104.
        for (std::size_t at = 0; at < traffic.size(); at += chunk)
            SocketResponseParseMethod::socketResponseParseMessage(
                buffer, {bytes + at, std::min(chunk, traffic.size() - at)}, &delegate);
        benchmark::DoNotOptimize(delegate.messages);
    }
    // Items are lines sent, heartbeats included, not the messages the delegate counted.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * traffic.size()));
}

} // namespace

// A TCP segment's payload, and a larger read of several segments.
BENCHMARK(decodeRoomTraffic)->Arg(1448)->Arg(16384);
