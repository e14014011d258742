#pragma once
#include "tools/standin/ChatServer.h"
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/Wallets.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class ProfileDesk;
class AccountsDesk;
class AudienceDesk;
class SubscribeDesk;
class SignInDesk;
class PaymentDesk;
class UploadDesk;
class PhotoDesk;
class MessageBoardDesk;

// A reply given as it stands, for every request to one path.
struct RawReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Real time the reply is held back (for the client's time-outs); stop() cuts it short.
    std::chrono::milliseconds delay{0};
};

// The stand-in service on 127.0.0.1: the web root's scripts (MServices.php with the signed
// envelope, image.php, index.php), pictures under img/, the payment host under pay/, the survey
// under survey/ and the song search, served on a thread of its own. Tests change its replies and read what it received;
// every member is thread-safe.
class StandinService {
public:
    // The constants shared with the client come from its configuration file.
    explicit StandinService(std::filesystem::path fixtures = defaultFixtures(),
                            const std::filesystem::path& clientConfig = defaultClientConfig());
    ~StandinService();
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    // tests/fixtures/standin and resources/config of the source tree.
    static std::filesystem::path defaultFixtures();
    static std::filesystem::path defaultClientConfig();

    // Listens on the port (0: a free one), with the rooms' chat server on `chatPort` (0: a free
    // one), and serves until stop(). False when either cannot bind.
    bool start(int port = 0, int chatPort = 0);
    void stop();
    int port() const;
    // The rooms' chat server; fixtures name its port "${CHAT_PORT}".
    ChatServer& chat();
    // The users' coins, which paid calls take and recharges add.
    Wallets& wallets();
    // Users' profiles, follows and reports.
    ProfileDesk& profiles();
    // The photos and avatars users uploaded.
    UploadDesk& uploads();
    // The users: accounts, sessions' owners, captchas issued, feedback received.
    AccountsDesk& accounts();
    // The rooms' viewer lists, kicks and bans, and the users' free votes.
    AudienceDesk& audience();
    // Start-of-show subscriptions and the VIP levels that limit them.
    SubscribeDesk& subscriptions();
    // Daily sign-ins: the service's day, the days signed, the awards won.
    SignInDesk& signIns();
    // Users' album photos, their praises and deletes.
    PhotoDesk& photos();
    // Message boards and photo comments, and the photos reported.
    MessageBoardDesk& boards();
    int chatPort() const;
    // The payment scripts: settle web orders, pace the phone cards' checks.
    PaymentDesk& payments();
    // Every period, each room with a viewer hears the next of a round of chat lines, gifts,
    // a free star, a fly screen and a broadcast (the demo's lively rooms); a zero period stops it.
    void setLively(std::chrono::milliseconds period);
    // The demo's own data beside the fixtures every test shares: the messages left on the
    // boards of demo-boards.json and the follows of demo-follows.json (the demo user follows
    // the stars of the home's follow list and has fans of his own).
    void seedDemoData();
    // The live streams loop this FLV file instead of the generated clip; false when it is no FLV.
    bool setLiveClip(const std::filesystem::path& file);

    // "http://127.0.0.1:<port>/": MServices.php, image.php and index.php are below it.
    std::string webRoot() const;
    // Where picture paths of replies are appended: any path below it answers a PNG.
    std::string imageHost() const;
    // The payment host: order.php and confirm.php are below it.
    std::string paymentHost() const;
    // The song search host, without a trailing "/": "/new/app/i/search.php" follows it.
    std::string songSearchHost() const;

    // The reply envelope of a service method instead of its fixture (it may hold "cases");
    // it is checked and stamped as a fixture is.
    void setReply(const std::string& mtd, const nlohmann::json& reply);
    // A raw reply for a path ("/MServices.php", "/image.php"), before any check.
    void setRawReply(const std::string& path, RawReply reply);
    void clearOverrides();

    // Shown every request before it is answered, on the serving thread: a test holds an answer
    // back by not returning until it lets it go.
    void setRequestGate(std::function<void(const ReceivedRequest&)> gate);
    // Told of every request once it is answered, with the HTTP status, on the serving thread.
    void setRequestObserver(std::function<void(const ReceivedRequest&, int status)> observer);

    // The requests received (the latest 1000), in order of arrival.
    std::vector<ReceivedRequest> requests() const;
    // Waits (real time, bounded) until `count` requests have arrived since the last clear.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumora
