/*
 * Feeds raw bytes through a SocketReceiveBuffer into the parser and checks which delegate handler
 * is called, with what message and in what order. The buffer keeps an unfinished line between
 * calls, so one buffer stands for one connection and tests that need a clean start make a new one.
 * A recording delegate turns the calls into a list that can be compared whole. On that basis the
 * tests cover the choice of handler by cmd, lines cut at arbitrary bytes, malformed lines,
 * over-long lines and clearing the buffer.
 */
#include "service/SocketResponseParseMethod.h"

#include "platform/foundation/Log.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <random>

using nlohmann::json;

namespace {

struct SocketCall {
    std::string handler;
    json message;
    // Compares both the handler and the message, so that whole lists of calls can be checked with
    // a single EXPECT_EQ.
    bool operator==(const SocketCall&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SocketCall. Without it a failed comparison would print raw bytes instead of the handler and its
// JSON.
void PrintTo(const SocketCall& call, std::ostream* os) { *os << call.handler << " " << call.message.dump(); }

// Each handler appends its own name with a copy of the message, so calls holds the order of
// arrival across handlers and stays valid after the parser has returned.
class RecordingSocketDelegate : public SocketResponseParseDelegate {
public:
    explicit RecordingSocketDelegate(bool takesVotes = true) : m_takesVotes(takesVotes) {}
    std::vector<SocketCall> calls;

    void handleGetError(const json& m) override { calls.push_back({"handleGetError", m}); }
    void handleSpeakLevel(const json& m) override { calls.push_back({"handleSpeakLevel", m}); }
    void handleGetStar(const json& m) override { calls.push_back({"handleGetStar", m}); }
    void handleGetGift(const json& m) override { calls.push_back({"handleGetGift", m}); }
    void handleGetGlobalGift(const json& m) override { calls.push_back({"handleGetGlobalGift", m}); }
    void handleGetFlyScreen(const json& m) override { calls.push_back({"handleGetFlyScreen", m}); }
    void handleGetBroadcast(const json& m) override { calls.push_back({"handleGetBroadcast", m}); }
    void handleGetRushSeat(const json& m) override { calls.push_back({"handleGetRushSeat", m}); }
    void handleGetWinning(const json& m) override { calls.push_back({"handleGetWinning", m}); }
    void handleGetAgreeVod(const json& m) override { calls.push_back({"handleGetAgreeVod", m}); }
    void handleGetKicking(const json& m) override { calls.push_back({"handleGetKicking", m}); }
    void handleGetClosedRoom(const json& m) override { calls.push_back({"handleGetClosedRoom", m}); }
    void handleGetChatMsg(const json& m) override { calls.push_back({"handleGetChatMsg", m}); }
    void handleGetSealedNumber(const json& m) override { calls.push_back({"handleGetSealedNumber", m}); }
    void handleGetOther(const json& m) override { calls.push_back({"handleGetOther", m}); }
    void handleGetVote(const json& m) override { calls.push_back({"handleGetVote", m}); }
    // Tells the parser whether votes are wanted; the constructor argument lets a test play a
    // delegate that does not take them.
    bool respondsToHandleGetVote() const override { return m_takesVotes; }

private:
    bool m_takesVotes;
};

// A view, not a copy: the text must outlive the parser call that the span is passed to.
std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Feeds `stream` cut at the given positions (ascending) to a fresh connection.
std::vector<SocketCall> decodeCut(std::string_view stream, const std::vector<std::size_t>& cuts)
{
    SocketReceiveBuffer buffer;
    RecordingSocketDelegate delegate;
    std::size_t from = 0;
    // Cuts {3, 5} give the pieces [0,3), [3,5) and, after the loop, [5,end). A cut at 0, at the
    // end or repeated gives an empty piece, which must change nothing. A descending cut would make
    // to - from wrap round, so the order matters.
    for (std::size_t to : cuts) {
        SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(stream.substr(from, to - from)), &delegate);
        from = to;
    }
    SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(stream.substr(from)), &delegate);
    return delegate.calls;
}

std::vector<SocketCall> decode(std::string_view stream) { return decodeCut(stream, {}); }

// A room's traffic: chat, gifts, broadcasts, heartbeats, Chinese and escaped text.
const std::string kStream =
    R"({"cmd":501,"content":{"chatmsg":"大家好😀","sendername":"小红","issecrect":"0","richlevel":"3"}})" "\n"
    "HEARTBEAT_REQUEST\n"
    R"({"cmd":601,"content":{"giftID":"12","giftCount":"3","sendName":"土豪","giftName":"玫瑰"}})" "\n"
    R"({"cmd":100,"content":{"actionId":2,"data":{"nickName":"系统","content":"欢迎来到直播间\n请文明发言"}}})" "\n"
    "\n"
    R"({"cmd":"602","content":{"type":"GiftsHint","sendername":"甲","receivername":"乙","num":"99","giftname":"跑车"}})" "\n"
    R"({"cmd":342,"content":{"chatlevel":5,"chatstate":1}})" "\r\n"
    R"({"cmd":606,"content":{"seats":[{"userId":"7","nickName":"甲"},{"userId":"8","nickName":"乙"}]}})" "\n"
    R"({"cmd":804})" "\n";

} // namespace

TEST(SocketResponseParseMethod, everyCommandReachesItsHandler)
{
    struct Case { json cmd; const char* handler; };
    const Case cases[] = {
        {100, "handleGetBroadcast"}, {342, "handleSpeakLevel"}, {401, "handleGetStar"},
        {501, "handleGetChatMsg"}, {601, "handleGetGift"}, {602, "handleGetGlobalGift"},
        {603, "handleGetFlyScreen"}, {606, "handleGetRushSeat"}, {611, "handleGetWinning"},
        {613, "handleGetVote"}, {702, "handleGetAgreeVod"}, {801, "handleGetKicking"},
        {804, "handleGetClosedRoom"}, {901, "handleGetError"}, {1001, "handleGetSealedNumber"},
        {12345, "handleGetOther"}, {0, "handleGetOther"},
        // Numbers sent as texts or with a fraction still select their handler.
        {"601", "handleGetGift"}, {" 801", "handleGetKicking"}, {901.0, "handleGetError"},
        // Anything else reads as 0.
        {"abc", "handleGetOther"}, {nullptr, "handleGetOther"}, {json::array({601}), "handleGetOther"},
        {1e300, "handleGetOther"}, {-601, "handleGetOther"},
    };
    for (const auto& c : cases) {
        const json message = {{"cmd", c.cmd}, {"content", {{"text", "内容"}}}};
        // The handler must receive the message unchanged: a cmd sent as the text "601" selects
        // handleGetGift but is still a text in what arrives.
        EXPECT_EQ(decode(message.dump() + "\n"), (std::vector<SocketCall>{{c.handler, message}})) << c.cmd.dump();
    }
    // A message with no cmd at all is still delivered, to the same handler as an unknown number.
    const json noCmd = {{"content", "x"}};
    EXPECT_EQ(decode(noCmd.dump() + "\n"), (std::vector<SocketCall>{{"handleGetOther", noCmd}}));
}

TEST(SocketResponseParseMethod, votesGoOnlyToADelegateThatTakesThemAndAreLogged)
{
    const std::string vote = R"({"cmd":613,"content":{"totalVotes":"7"}})" "\n";
    for (bool takesVotes : {false, true}) {
        // A new capture, buffer and delegate for each round, so that neither log lines nor bytes
        // of one round can count in the other.
        lumora::LogCapture log;
        SocketReceiveBuffer buffer;
        RecordingSocketDelegate delegate(takesVotes);
        SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(vote), &delegate);
        EXPECT_EQ(delegate.calls.size(), takesVotes ? 1u : 0u);
        // The log line belongs to the delivery: a vote that the delegate does not take is not
        // logged either.
        EXPECT_EQ(log.contains("dict---"), takesVotes);
    }
}

TEST(SocketResponseParseMethod, completeLinesArriveInOrderAndANullDelegateDropsThem)
{
    const auto calls = decode(kStream);
    std::vector<std::string> handlers;
    for (const auto& call : calls)
        handlers.push_back(call.handler);
    // Nine lines give seven calls: the heartbeat and the empty line reach no handler. The line
    // that ends in "\r\n" is parsed like the others, and the cmd sent as the text "602" finds its
    // handler.
    EXPECT_EQ(handlers, (std::vector<std::string>{"handleGetChatMsg", "handleGetGift", "handleGetBroadcast",
                                                  "handleGetGlobalGift", "handleSpeakLevel", "handleGetRushSeat",
                                                  "handleGetClosedRoom"}));
    // In the stream this newline is the two characters of a JSON escape, so it does not end the
    // line; it becomes a real newline only when the message is parsed.
    EXPECT_EQ(calls[2].message["content"]["data"]["content"], "欢迎来到直播间\n请文明发言");

    SocketReceiveBuffer buffer;
    EXPECT_NO_THROW(SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(kStream), nullptr));
    // The lines are consumed even though nobody listens, so they cannot turn up later when a
    // delegate is passed.
    EXPECT_EQ(buffer.pendingSize(), 0u);
}

TEST(SocketResponseParseMethod, aLineCutAtAnyByteArrivesWhole)
{
    const auto whole = decode(kStream);
    // Guards the comparisons below: if decode returned nothing at all, every cut would agree with
    // it.
    ASSERT_EQ(whole.size(), 7u);
    // The cuts also fall inside multi-byte characters, inside escapes and between "\r" and "\n",
    // so a partial line has to be kept as bytes and decoded only once it is complete. The bound is
    // inclusive to cover an empty last piece.
    for (std::size_t cut = 0; cut <= kStream.size(); ++cut)
        ASSERT_EQ(decodeCut(kStream, {cut}), whole) << "cut at " << cut;

    std::vector<std::size_t> everyByte(kStream.size());
    // Cuts at 0, 1, 2 and so on: an empty piece first, then the stream one byte at a time.
    std::iota(everyByte.begin(), everyByte.end(), 0);
    EXPECT_EQ(decodeCut(kStream, everyByte), whole);

    // The seed is fixed and the standard specifies the numbers mt19937 yields, so a failing round
    // can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::size_t> cuts;
        // Steps of 1 to 40 bytes, so a piece may hold part of a line or run across the end of one.
        for (std::size_t at = 0; at < kStream.size(); at += 1 + random() % 40)
            cuts.push_back(at);
        ASSERT_EQ(decodeCut(kStream, cuts), whole) << "round " << round;
    }
}

TEST(SocketResponseParseMethod, aBadLineDropsOnlyItself)
{
    const std::string good1 = R"({"cmd":501,"content":{"chatmsg":"一"}})";
    const std::string good2 = R"({"cmd":601,"content":{"giftName":"二"}})";
    // As many arrays as kMaxNesting allows; the object they are put in below adds the one level
    // that makes it too deep.
    const std::string deep = std::string(SocketResponseParseMethod::kMaxNesting, '[') +
                             std::string(SocketResponseParseMethod::kMaxNesting, ']');
    // Texts that are not JSON, JSON that is not an object, objects with a brace too few or too
    // many, and bytes that are not UTF-8. The last entry gives its length, 18, because it contains
    // a zero byte at which a plain C string would end.
    const std::string badLines[] = {
        "not json", "[1,2,3]", "42", R"("text")", "null", R"({"cmd":501)", R"({"cmd":501}})",
        "{\"cmd\":501,\"chatmsg\":\"\xFF\"}",                // a byte that never occurs in UTF-8
        "{\"cmd\":501,\"chatmsg\":\"\xE4\xBD\"}",            // a character cut short
        "{\"cmd\":501,\"chatmsg\":\"\xC0\xAF\"}",            // an overlong form
        "{\"cmd\":501,\"chatmsg\":\"\xED\xA0\x80\"}",        // a surrogate
        R"({"cmd":501,"x":)" + deep + "}",                   // nested too deep
        std::string("{\"cmd\":501,\0\"x\":1}", 18),
    };
    for (const auto& bad : badLines) {
        const auto calls = decode(good1 + "\n" + bad + "\n" + good2 + "\n");
        // The good line after the bad one shows that parsing picks up again at the next newline.
        ASSERT_EQ(calls.size(), 2u) << bad;
        EXPECT_EQ(calls[0].message, json::parse(good1));
        EXPECT_EQ(calls[1].message, json::parse(good2));
    }
    // Brackets inside texts are not nesting.
    const json bracketText = {{"cmd", 501}, {"chatmsg", std::string(100, '[') + "\\\"{"}};
    // The text ends in a backslash, a quote and a brace, which dump() writes with escapes. A
    // nesting count that misread them would take the text as finished at that quote and count the
    // brace.
    EXPECT_EQ(decode(bracketText.dump() + "\n").size(), 1u);
}

TEST(SocketResponseParseMethod, anOverLongLineIsDroppedWithoutGrowingTheBuffer)
{
    constexpr std::size_t max = SocketReceiveBuffer::kMaxLineLength;
    const std::string head = R"({"cmd":501,"pad":")";
    // The 2 leaves room for the closing quote and brace, so the line is exactly max bytes long,
    // newline not counted, and must still be accepted.
    const std::string longest = head + std::string(max - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(longest.size(), max);
    // Over three times the limit, so the line goes on arriving through many pieces after it has
    // become too long.
    const std::string tooLong = head + std::string(3 * max, 'y') + "\"}";
    const std::string good = R"({"cmd":804})";

    SocketReceiveBuffer buffer;
    RecordingSocketDelegate delegate;
    const std::string stream = longest + "\n" + tooLong + "\n" + good + "\n";
    for (std::size_t at = 0; at < stream.size(); at += 1000) {
        SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(std::string_view(stream).substr(at, 1000)),
                                                              &delegate);
        // Checked after each piece, because at the end of the stream the buffer would be small
        // again even if it had grown meanwhile.
        ASSERT_LE(buffer.pendingSize(), max);
    }
    // The longest line and the one after the over-long line arrive. The discarding has to stop at
    // the newline of the over-long line, or the good one would be lost with it.
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0].message, json::parse(longest));
    EXPECT_EQ(delegate.calls[1].handler, "handleGetClosedRoom");
}

TEST(SocketResponseParseMethod, aClearedBufferForgetsItsPartialLine)
{
    SocketReceiveBuffer buffer;
    RecordingSocketDelegate delegate;
    SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf(R"({"cmd":501,"chat)"), &delegate);
    EXPECT_GT(buffer.pendingSize(), 0u);
    buffer.clear();
    // After clear() the rest of the cut message is a line of its own, which is no JSON and is
    // dropped. Had the first part been kept, the two would join into {"cmd":501,"chatmsg":"x"} and
    // there would be two calls.
    SocketResponseParseMethod::socketResponseParseMessage(buffer, bytesOf("msg\":\"x\"}\n{\"cmd\":804}\n"), &delegate);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].handler, "handleGetClosedRoom");
}
