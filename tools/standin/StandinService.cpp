#include "tools/standin/StandinService.h"

#include "tools/standin/AccountsDesk.h"
#include "tools/standin/AudienceDesk.h"
#include "tools/standin/ChatLines.h"
#include "tools/standin/GiftArchives.h"
#include "tools/standin/GiftDesk.h"
#include "tools/standin/LevelIcons.h"
#include "tools/standin/LivelyRooms.h"
#include "tools/standin/LoopbackHost.h"
#include "tools/standin/MediaRoutes.h"
#include "tools/standin/MultipartBody.h"
#include "tools/standin/MessageBoardDesk.h"
#include "tools/standin/PaidMessageDesk.h"
#include "tools/standin/PaymentDesk.h"
#include "tools/standin/PhotoDesk.h"
#include "tools/standin/ProgrammeDesk.h"
#include "tools/standin/RankingDesk.h"
#include "tools/standin/ShowGiftDesk.h"
#include "tools/standin/ProfileDesk.h"
#include "tools/standin/SignInDesk.h"
#include "tools/standin/SubscribeDesk.h"
#include "tools/standin/RoomEvents.h"
#include "tools/standin/RushSeatDesk.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/SongDesk.h"
#include "tools/standin/SongSearch.h"
#include "tools/standin/StandinData.h"
#include "tools/standin/StarPages.h"
#include "tools/standin/UploadDesk.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

namespace lumora {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kJson = "application/json; charset=utf-8";
// Enough for a photo upload; a larger body is refused before it is read into memory.
constexpr size_t kMostBodyBytes = 16 * 1024 * 1024;
// The record keeps the latest requests only, so that a long demo run does not grow without end.
constexpr size_t kMostRecorded = 1000;

// Flattens a request into named fields and files. try_emplace keeps the first value of a name, so
// a repeated parameter loses its later values, and a query or form parameter wins over a multipart
// part of the same name. A part with a filename is a file, one without is a field.
ReceivedRequest capture(const httplib::Request& req)
{
    ReceivedRequest received{req.method, req.path, {}, req.body, {}};
    for (const auto& [name, value] : req.params)
        received.fields.try_emplace(name, value);
    for (const auto& [name, part] : req.files) {
        if (part.filename.empty())
            received.fields.try_emplace(name, part.content);
        else
            received.files.try_emplace(name, ReceivedFile{part.filename, part.content_type, part.content});
    }
    // With this header present the body is still an unsplit multipart body, and it is taken apart
    // here. A body that cannot be parsed adds nothing; the request is still recorded and answered.
    if (req.has_header(LoopbackHost::kMultipartTypeHeader))
        for (auto& part : parseMultipartBody(req.get_header_value(LoopbackHost::kMultipartTypeHeader), req.body).value_or(std::vector<MultipartPart>{})) {
            if (part.filename.empty())
                received.fields.try_emplace(part.name, std::move(part.content));
            else
                received.files.try_emplace(part.name, ReceivedFile{part.filename, part.contentType, std::move(part.content)});
        }
    return received;
}

void replyJson(httplib::Response& res, const nlohmann::json& value)
{
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump()
    // would throw.
    res.set_content(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// The survey service keeps nothing; it checks that an answer carries the survey, a known answer
// and a version, as its form asks.
nlohmann::json surveyAnswer(const FormFields& fields)
{
    const std::string answer = fieldValue(fields, "data[795]");
    bool complete = !fieldValue(fields, "id").empty() && (answer == "1" || answer == "2" || answer == "3") &&
                    !fieldValue(fields, "data[796]").empty();
    return complete ? nlohmann::json{{"status", 1}} : nlohmann::json{{"status", 0}, {"errorcode", "参数错误"}};
}

} // namespace

// The order of the members matters. They are built from top to bottom, and many take references to
// earlier ones, so a desk must stand below what it is given. Callbacks may name later members,
// because they look them up when called and not while Impl is being built. Destruction runs the
// other way.
struct StandinService::Impl {
    // fixtures copies the folder before methods moves it away. That holds because fixtures is
    // declared first; the order of this list has no say.
    Impl(std::filesystem::path folder, const SharedConstants& constants)
        : fixtures(folder)
        , methods(std::move(folder), constants.platformLoginConstant)
        , payments(constants)
        , chat([this](const std::string& roomId) { return roomKey(roomId); })
    {
        // These three are built without what they need here: profiles and uploads get no methods,
        // and payments stands above wallets. By now all members exist.
        profiles.registerWith(methods);
        payments.setWallets(&wallets);
        uploads.registerWith(methods);
    }

    void handle(const httplib::Request& req, httplib::Response& res);
    void answer(const ReceivedRequest& received, httplib::Response& res);
    void replyPicture(httplib::Response& res, const char* name);
    void replyArchive(const std::string& path, httplib::Response& res);
    nlohmann::json versionLookup(const FormFields& query) const;
    // The port is 0 until start() has succeeded and again after stop(), so the address is of use
    // only in between. It is atomic because handlers read it while another thread starts or stops
    // the service.
    std::string webRoot() const { return "http://" + std::string(kHost) + ":" + std::to_string(port.load()) + "/"; }
    // Made anew for each call, since both ports are known only once the servers run.
    FixtureMarks marks() const { return {{"${WEB_ROOT}", webRoot()}, {"${CHAT_PORT}", std::to_string(chat.port())}}; }
    std::optional<std::string> roomKey(const std::string& roomId) const;
    std::optional<nlohmann::json> starInfo(const std::string& userId);
    nlohmann::json callService(const ReceivedRequest& request);

    FixtureReplies fixtures;
    ServiceMethods methods;
    PaymentDesk payments;
    RankingDesk rankings{methods};
    Wallets wallets;
    // accounts and profiles need each other: accounts asks starInfo(), which asks profiles, and
    // profiles reads and changes the records in accounts. The callbacks break the circle at
    // construction.
    AccountsDesk accounts{methods, wallets, fixtures, [this](const std::string& userId) { return starInfo(userId); }};
    ProfileDesk profiles{[this](const std::string& userId) { return accounts.userRecord(userId); },
                         [this](const std::string& userId, const nlohmann::json& fields) {
                             return accounts.changeRecord(userId, fields);
                         }};
    SubscribeDesk subscriptions{methods, [this](const std::string& userId) { return profiles.profileOf(userId); }};
    SignInDesk signIns{methods};
    RoomDirectory rooms{methods};
    RoomEvents events{methods, rooms, accounts};
    SongDesk songs{methods, wallets, rooms, accounts};
    ChatServer chat;
    std::atomic<bool> ending{false}; // stop() has begun: endless streams end
    MediaRoutes media{StandinData::media(), StandinData::pages(), ending};
    GiftArchives gifts;
    GiftDesk giftDesk{methods, wallets, gifts};
    AudienceDesk audience{methods,
                          {[this](const std::string& roomId) { return rooms.isLive(roomId); },
                           [this](const std::string& roomId) { return rooms.byId(roomId); },
                           [this] { return chat.sessions(); },
                           [this](const std::string& userId) { return profiles.profileOf(userId); }}};
    PaidMessageDesk paidMessages{methods, wallets};
    RushSeatDesk rushSeats{methods, wallets, accounts};
    ShowGiftDesk showGiftDesk{methods, wallets};
    StarPages stars{methods, [this](const std::string& roomId) { return audience.audienceOf(roomId); },
                    [this](const std::string& userId) { return profiles.followedBy(userId); }};
    ProgrammeDesk programmes{methods, [this] { return webRoot(); }, [this](const std::string& user, const std::string& key) {
        const auto held = subscriptions.subscriptionsOf(user);
        return std::find(held.begin(), held.end(), key) != held.end();
    }};
    PhotoDesk photos{methods, [this](const std::string& userId) { return profiles.profileOf(userId); }};
    // Null unless setLively() was given a positive period. It uses chat, rooms, events,
    // showGiftDesk and audience, so it stands below them and goes before them.
    std::unique_ptr<LivelyRooms> lively;
    // One upload lands in two places, the user's profile and the photo desk, so both must be told
    // of it.
    UploadDesk uploads{[this](const std::string& userId) { return accounts.userRecord(userId).has_value(); },
                       [this](const std::string& userId, const nlohmann::json& record) {
                           profiles.addPhoto(userId, record);
                           photos.addPhoto(userId, record);
                       }};
    MessageBoardDesk boards{methods, accounts};

    std::atomic<int> port{0};

    // Guards the fields from `stopping` to `observer`. It is released before a gate, an observer
    // or a desk is called.
    mutable std::mutex mutex;
    // Signalled when a request is recorded and when stop() begins; the waiters test their own
    // condition, so a signal meant for another does no harm.
    mutable std::condition_variable changed;
    bool stopping = false;
    std::deque<ReceivedRequest> received;
    size_t receivedCount = 0; // since the last clearRequests(), including those dropped
    // By exact path; an entry here wins over every route in answer().
    std::map<std::string, RawReply> rawReplies;
    std::function<void(const ReceivedRequest&)> gate;
    std::function<void(const ReceivedRequest&, int)> observer;
    // Last, so that it stops serving before anything it serves goes.
    LoopbackHost host{[this](const httplib::Request& req, httplib::Response& res) { handle(req, res); },
                      kMostBodyBytes};
};

// May run on several threads at once. The gate and the raw reply are copied under the lock and
// used outside it, so a gate may block or call requests() without a deadlock, and may be replaced
// while a request is still in it.
void StandinService::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    ReceivedRequest request = capture(req);
    std::optional<RawReply> raw;
    std::function<void(const ReceivedRequest&)> pass;
    {
        std::lock_guard lock(mutex);
        pass = gate;
        received.push_back(request);
        ++receivedCount;
        // The 1001st request pushes out the first, but receivedCount goes on to 1001.
        if (received.size() > kMostRecorded)
            received.pop_front();
        auto it = rawReplies.find(req.path);
        if (it != rawReplies.end())
            raw = it->second;
    }
    // Comes before the gate, so waitForRequests() can see a request that the gate is still
    // holding.
    changed.notify_all();
    if (pass)
        pass(request);
    if (raw) {
        std::unique_lock lock(mutex);
        // Waits out the reply's delay with the lock released. Other requests wake it without
        // effect; `stopping` ends it early, so a long delay does not hold up stop().
        changed.wait_for(lock, raw->delay, [this] { return stopping; });
        res.status = raw->status;
        res.set_content(raw->body, raw->contentType.c_str());
    } else {
        answer(request, res);
    }
    std::function<void(const ReceivedRequest&, int)> observe;
    {
        std::lock_guard lock(mutex);
        observe = observer;
    }
    // A status left unset is -1, which httplib sends as 200, so the observer is told 200.
    if (observe)
        observe(request, res.status == -1 ? 200 : res.status);
}

void StandinService::Impl::answer(const ReceivedRequest& request, httplib::Response& res)
{
    payments.settleCheckedCards(); // a card carrier answers on its own time, asked or not
    const std::string& path = request.path;
    // The first match wins, so narrow routes must stand before wide ones. Uploaded pictures are
    // tried first and sent as JPEG when they begin with the bytes FF D8, otherwise as PNG. Under
    // /img/ the makers of gift pictures, level icons, star photos, album pictures and covers are
    // asked in turn, each with the prefix cut off; a name none of them knows gets the common
    // photo.png.
    if (path == "/MServices.php")
        replyJson(res, callService(request));
    else if (auto uploaded = uploads.picture(path))
        res.set_content(*uploaded, uploaded->rfind("\xff\xd8", 0) == 0 ? "image/jpeg" : "image/png");
    else if (path == "/image.php")
        res.set_content(accounts.captchaPicture(request.fields), "image/png");
    else if (auto gift = path.rfind("/img/gift/", 0) == 0 ? GiftArchives::picture(path.substr(10)) : std::nullopt)
        res.set_content(*gift, "image/png");
    else if (auto icon = path.rfind("/img/", 0) == 0 ? levelIcon(path.substr(5)) : std::nullopt)
        res.set_content(*icon, "image/png");
    else if (auto photo = path.rfind("/img/", 0) == 0 ? starPhoto(path.substr(5)) : std::nullopt)
        res.set_content(*photo, "image/png");
    else if (auto picture = path.rfind("/img/", 0) == 0 ? albumPicture(path.substr(5)) : std::nullopt)
        res.set_content(*picture, "image/png");
    else if (auto cover = path.rfind("/img/", 0) == 0 ? programmeCover(path.substr(5)) : std::nullopt)
        res.set_content(*cover, "image/png");
    else if (path.rfind("/img/", 0) == 0)
        replyPicture(res, "photo.png");
    else if (path == "/index.php")
        replyJson(res, payments.webRootAction(request.fields));
    else if (path == "/pay/order.php")
        replyJson(res, payments.order(request.fields));
    else if (path == "/pay/confirm.php" && request.method == "POST")
        replyJson(res, payments.confirm(request.body));
    else if (path == "/survey/default/save" && request.method == "POST")
        replyJson(res, surveyAnswer(request.fields));
    else if (path == "/lookup")
        replyJson(res, versionLookup(request.fields));
    else if (media.answer(path, res))
        return;
    else if (path.rfind("/gifts/", 0) == 0)
        replyArchive(path, res);
    else if (path == "/new/app/i/search.php") {
        // Read again for each search, so an edited file counts at once. A file that is absent or
        // broken parses to a discarded value, which searchSongs() answers with status 0.
        auto catalogue = nlohmann::json::parse(fixtures.readFile("songs.json").value_or(""), nullptr, false);
        replyJson(res, searchSongs(catalogue, request.fields));
    } else {
        res.status = 404;
        res.set_content("not found", "text/plain");
    }
}

// "/gifts/<name>.zip"
void StandinService::Impl::replyArchive(const std::string& path, httplib::Response& res)
{
    // The length test keeps prefix and suffix from overlapping and the length below from going
    // under zero: "/gifts/.zip" has exactly 11 characters and is refused. "/gifts/rose.zip" has
    // 15, which leaves 15 - 7 - 4 = 4 for "rose".
    constexpr std::string_view kPrefix = "/gifts/", kSuffix = ".zip";
    bool named = path.size() > kPrefix.size() + kSuffix.size() &&
                 path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    auto bytes = named ? gifts.archive(path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size()))
                       : std::nullopt;
    if (!bytes) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    res.set_content(*bytes, "application/zip");
}

// A room without a key of its own is entered with the key a visitor is given.
std::optional<std::string> StandinService::Impl::roomKey(const std::string& roomId) const
{
    // An unknown room gives nothing at all, which callers can tell from a room that merely has no
    // key of its own.
    auto room = rooms.byId(roomId);
    if (!room)
        return std::nullopt;
    return room->chatKey.empty() ? rooms.visitorKey() : room->chatKey;
}

// A star of the lists, who has no account, as the user information gives him: his profile's
// record and room (the profile's photos are its own).
std::optional<nlohmann::json> StandinService::Impl::starInfo(const std::string& userId)
{
    auto profile = profiles.profileOf(userId);
    // The photos are taken out of this function's own copy; the profile desk keeps them.
    if (profile)
        profile->erase("photos");
    return profile;
}

// The call's reply; a call that the room hears of is told to the room's chat.
nlohmann::json StandinService::Impl::callService(const ReceivedRequest& request)
{
    // methods.answer() fills this in along with the reply, and everything below acts on it. The
    // method has therefore done its work before a room hears of it.
    AnsweredCall call;
    auto reply = methods.answer(request.fields, marks(), &call, &request.files);
    // A signed-in caller entering a room has the key put into the reply. It comes from the same
    // roomKey() the chat server was given, so the two agree. For an unknown room the reply stays
    // as it was.
    if (call.mtd == "MobileService.RoomService.Live" && !call.uid.empty())
        if (auto key = roomKey(chatlines::textOf(call.args.value("roomId", nlohmann::json()))))
            RoomDirectory::giveMemberKey(reply, *key);
    auto avatar = request.files.find("userLogoInfo");
    // The profile is read after the method has run, so the picture is stored under the userLogo
    // that the call left behind.
    if (call.mtd == "MobileService.UserService.setUserInfo" && avatar != request.files.end())
        if (auto user = profiles.profileOf(call.uid))
            uploads.keepAvatar(user->value("userLogo", ""), avatar->second.content);
    // A ban acts on the chat server directly and makes no event. For other calls the general
    // events are asked first and the song desk only when they have none, so a call yields one
    // event at most.
    if (call.mtd == "MobileService.RoomManageService.banChat")
        chat.banUser(chatlines::textOf(call.args.value("roomId", nlohmann::json())),
                     chatlines::textOf(call.args.value("toId", nlohmann::json())));
    else if (auto event = events.eventOf(call, marks())) {
        // The event goes to its room, then to the gift desk for announcing elsewhere, then to the
        // show's gift record, which private access aside is the same path LivelyRooms uses for its
        // own events.
        chat.pushLineToUser(event->roomId, event->userId, chatlines::encode(event->line));
        giftDesk.announceAcrossRooms(*event, chat);
        showGiftDesk.record(*event);
    } else if (auto agreed = songs.eventOf(call)) {
        chat.pushLine(agreed->roomId, chatlines::encode(agreed->line));
    }
    return reply;
}

void StandinService::Impl::replyPicture(httplib::Response& res, const char* name)
{
    auto png = fixtures.readFile(name);
    if (!png) {
        // Here the fixture itself is absent, so the status is 500 and not the 404 of an unknown
        // path.
        res.status = 500;
        res.set_content("no picture", "text/plain");
        return;
    }
    res.set_content(*png, "image/png");
}

// The application store's lookup: the published version of the id asked for, in the store's
// own shape; an unknown id finds nothing.
nlohmann::json StandinService::Impl::versionLookup(const FormFields& query) const
{
    auto published = nlohmann::json::parse(fixtures.readFile("lookup.json").value_or(""), nullptr, false);
    // An absent or broken file is no object and finds nothing. trackId has to be text in the file:
    // value() throws when the stored type cannot become a string.
    if (!published.is_object() || fieldValue(query, "id") != published.value("trackId", ""))
        return {{"resultCount", 0}, {"results", nlohmann::json::array()}};
    return {{"resultCount", 1}, {"results", {published}}};
}

StandinService::StandinService(std::filesystem::path fixtures, const std::filesystem::path& clientConfig)
    : m_impl(std::make_unique<Impl>(std::move(fixtures), SharedConstants::load(clientConfig)))
{
}

// stop() may be called on a service that was never started or is already stopped, so no check is
// needed.
StandinService::~StandinService() { stop(); }

std::filesystem::path StandinService::defaultFixtures() { return StandinData::fixtures(); }

std::filesystem::path StandinService::defaultClientConfig() { return StandinData::clientConfig(); }

bool StandinService::start(int port, int chatPort)
{
    Impl& impl = *m_impl;
    // The host's port is 0 while it is down. The test comes first, so a second start() fails
    // without touching the running chat.
    if (impl.host.port() != 0 || !impl.chat.start(chatPort))
        return false;
    // Chat is up by now and has to come down again, so that a failed start leaves neither server
    // running.
    if (!impl.host.start(port)) {
        impl.chat.stop();
        return false;
    }
    // The port is read back from the host, so the addresses given out carry the one it reports and
    // not the one asked for.
    impl.port = impl.host.port();
    return true;
}

void StandinService::stop()
{
    Impl& impl = *m_impl;
    // LivelyRooms works on the chat, so it must be gone before the chat stops.
    impl.lively.reset();
    impl.chat.stop();
    // With the host down there are no handlers to wake; this is the way out for a repeated stop.
    if (impl.host.port() == 0)
        return;
    {
        // Set under the lock, so a handler cannot check the flag, miss the signal and then sleep
        // through its whole delay.
        std::lock_guard lock(impl.mutex);
        impl.stopping = true;
    }
    impl.changed.notify_all();
    // Must be set before host.stop(), so that endless media streams come to an end while the host
    // shuts down.
    impl.ending = true;
    impl.host.stop();
    // The flags are lowered after the host has stopped, not before, so the service can be started
    // again and delays and streams work as before.
    impl.port = 0;
    impl.ending = false;
    std::lock_guard lock(impl.mutex);
    impl.stopping = false;
}

int StandinService::port() const { return m_impl->port; }

ChatServer& StandinService::chat() { return m_impl->chat; }

// These references are good for as long as the service lives. stop() does not clear the desks, so
// their data carries over to the next start().
Wallets& StandinService::wallets() { return m_impl->wallets; }
PaymentDesk& StandinService::payments() { return m_impl->payments; }
ProfileDesk& StandinService::profiles() { return m_impl->profiles; }

UploadDesk& StandinService::uploads() { return m_impl->uploads; }
AccountsDesk& StandinService::accounts() { return m_impl->accounts; }
AudienceDesk& StandinService::audience() { return m_impl->audience; }
SubscribeDesk& StandinService::subscriptions() { return m_impl->subscriptions; }
SignInDesk& StandinService::signIns() { return m_impl->signIns; }
PhotoDesk& StandinService::photos() { return m_impl->photos; }
MessageBoardDesk& StandinService::boards() { return m_impl->boards; }

void StandinService::seedDemoData()
{
    // An absent or broken file, or one without the key, gives an empty list, so the seeding then
    // adds nothing and does not fail.
    auto demo = [this](const char* name, const char* key) {
        const auto file = nlohmann::json::parse(m_impl->fixtures.readFile(name).value_or(""), nullptr, false);
        return file.is_object() ? file.value(key, nlohmann::json::array()) : nlohmann::json::array();
    };
    m_impl->boards.seedMessages(demo("demo-boards.json", "messages"));
    m_impl->profiles.seedFollows(demo("demo-follows.json", "follows"));
}

bool StandinService::setLiveClip(const std::filesystem::path& file)
{
    return m_impl->media.setLiveClip(file);
}

void StandinService::setLively(std::chrono::milliseconds period)
{
    Impl& impl = *m_impl;
    // The old one goes before a new one is made, so two never run side by side. A period of zero
    // or less just ends the activity. stop() ends it too, so it has to be set again after a
    // restart.
    impl.lively.reset();
    if (period.count() > 0)
        impl.lively = std::make_unique<LivelyRooms>(
            impl.chat, impl.rooms, impl.events, [&impl] { return impl.marks(); },
            [&impl](const RoomEvent& event) { impl.showGiftDesk.record(event); },
            [&impl](const std::string& roomId, const std::string& userId) {
                return impl.audience.isPresent(roomId, userId);
            },
            period);
}

int StandinService::chatPort() const { return m_impl->chat.port(); }

std::string StandinService::webRoot() const { return m_impl->webRoot(); }

std::string StandinService::imageHost() const { return webRoot() + "img/"; }

std::string StandinService::paymentHost() const { return webRoot() + "pay/"; }

std::string StandinService::songSearchHost() const
{
    // Has no slash at the end, unlike webRoot() and the hosts built on it.
    return "http://" + std::string(kHost) + ":" + std::to_string(port());
}

void StandinService::setReply(const std::string& mtd, const nlohmann::json& reply)
{
    // Replaces the reply of one service method, while setRawReply() replaces the whole HTTP answer
    // of a path. A raw reply for /MServices.php therefore keeps methods from running and rooms
    // from hearing anything.
    m_impl->methods.setReply(mtd, reply);
}

void StandinService::setRawReply(const std::string& path, RawReply reply)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->rawReplies[path] = std::move(reply);
}

void StandinService::clearOverrides()
{
    // Clears both kinds of override but leaves the gate and the observer in place.
    m_impl->methods.clearReplies();
    std::lock_guard lock(m_impl->mutex);
    m_impl->rawReplies.clear();
}

void StandinService::setRequestGate(std::function<void(const ReceivedRequest&)> gate)
{
    std::lock_guard lock(m_impl->mutex);
    // An empty function removes the gate. A request that has already taken its copy finishes with
    // the old one.
    m_impl->gate = std::move(gate);
}

void StandinService::setRequestObserver(std::function<void(const ReceivedRequest&, int status)> observer)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->observer = std::move(observer);
}

std::vector<ReceivedRequest> StandinService::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    // A copy, oldest first, holding no more than the latest kMostRecorded requests.
    return {m_impl->received.begin(), m_impl->received.end()};
}

bool StandinService::waitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_impl->mutex);
    // Counts requests since the last clearRequests(), dropped ones too, so waiting for 1500 works
    // although 1000 are kept. Returns at once when enough have come, and false when the time runs
    // out first.
    return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->receivedCount >= count; });
}

void StandinService::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->received.clear();
    // Reset together with the list, so that the next wait counts from zero.
    m_impl->receivedCount = 0;
}

} // namespace lumora
