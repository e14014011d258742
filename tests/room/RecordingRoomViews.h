/*
 * Each override turns its arguments into text and appends it to one shared list, which a test
 * reads whole or filters by the word that opens a line. Nothing is drawn, loaded or played, and
 * the list grows until the test clears it. It has no lock, so calls and reads must not overlap
 * across threads.
 */
#pragma once
// The room's views as the tests see them: every call becomes one line of text, in order.
#include "room/LiveRoomViews.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class RecordingRoomViews : public LiveRoomViews {
public:
    // Public so that a test can compare the exact order or clear it between steps.
    std::vector<std::string> calls;

    // The calls whose line starts with `prefix`.
    std::vector<std::string> callsStarting(const std::string& prefix) const
    {
        // Copies, in call order, so the result stays valid when later calls grow the list. The
        // match is at position 0 only: "play" finds "play 1 url" but not "stopPlay", while
        // "notLogin" also finds "notLogin at once". An empty prefix returns every line.
        std::vector<std::string> found;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    void loadWebRequest() override { calls.push_back("loadWebRequest"); }
    void loadChatMsg(bool isPublic, const std::string&) override
    {
        // The message text is dropped, so a test can tell only which chat was loaded.
        calls.push_back(isPublic ? "chat public" : "chat private");
    }
    void showPublicChat() override { calls.push_back("showPublicChat"); }
    void changeRoom(const std::string& roomId, const std::string& starId) override
    {
        calls.push_back("changeRoom " + roomId + " " + starId);
    }
    void updateAudienceNum(int32_t count) override { calls.push_back("audience " + std::to_string(count)); }
    void updateAudienceData() override { calls.push_back("updateAudienceData"); }
    void startLoading(const std::string& text) override { calls.push_back("startLoading " + text); }
    void setLoadingText(const std::string& text) override { calls.push_back("loadingText " + text); }
    void updatePrivaterName(const std::string& nickName) override { calls.push_back("privaterName " + nickName); }
    void updateGetStarNumber(int32_t count) override { calls.push_back("getStar " + std::to_string(count)); }
    void clearTextViewData() override { calls.push_back("clearTextViewData"); }
    void showNotLoginView() override { calls.push_back("notLogin"); }
    void showNotLoginViewAtOnce() override { calls.push_back("notLogin at once"); }
    void appendSystemMessage(const BroadcastMessage& m) override
    {
        calls.push_back("broadcast " + m.nickName + "@" + m.starNickName + " " + m.userId + ": " + m.content);
    }
    void appendSystemMessage(const GlobalGiftMessage& m) override
    {
        calls.push_back("globalGift " + m.senderName + ">" + m.receiverName + " " + std::to_string(m.num) + " " +
                        m.giftName + " " + m.giftImageURL);
    }
    void appendFlyScreenMessage(const BroadcastMessage& m) override
    {
        // The vip mark appears only when set: nickname A, id 7, logo u and content hi give "fly A
        // 7 u vip: hi", or "fly A 7 u: hi" without it.
        calls.push_back("fly " + m.nickName + " " + m.userId + " " + m.userLogo + (m.isVipUser ? " vip" : "") + ": " +
                        m.content);
    }
    void appendVodSongMessage(const std::string& text) override { calls.push_back("song " + text); }
    // dump() writes compact JSON with object keys sorted, so expected text must follow that order,
    // not the order of insertion.
    void appendGiftMessage(const nlohmann::json& content) override { calls.push_back("gift " + content.dump()); }
    void prefetchImage(const std::string& url) override { calls.push_back("prefetch " + url); }
    // Records only that the call came; the JSON is ignored.
    void updateRushSeat(const nlohmann::json&) override { calls.push_back("rushSeat"); }
    void updateContestVotes(int32_t totalVotes, const nlohmann::json& rank) override
    {
        calls.push_back("votes " + std::to_string(totalVotes) + " " + rank.dump());
    }
    void startPlay(int streamType, const std::string& url) override
    {
        calls.push_back("play " + std::to_string(streamType) + " " + url);
    }
    void stopPlay() override { calls.push_back("stopPlay"); }
    void destroyPlayer() override { calls.push_back("destroyPlayer"); }
};
