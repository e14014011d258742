/*
 * Keeps what the client asks for in one process-wide record, and plays the system's part by
 * calling the application's delegate. A registration is answered from a task posted to the main
 * loop, whereas a received message reaches the delegate before the call returns and enters the
 * record only through handleRemoteNotification. The system's device token is derived from an
 * identifier stored in a file, so both stay the same for as long as that file is intact.
 */
#include "platform/sdk/PushService.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"

#include <fstream>
#include <random>

namespace lumora {
namespace {

struct PushRecord {
    int types = 0;
    nlohmann::json launchOptions;
    std::set<std::string> tags;
    std::string alias;
    std::vector<uint8_t> token;
    std::vector<nlohmann::json> notifications;
    std::optional<Error> registrationError;
};

PushRecord& pushRecord()
{
    static PushRecord state;
    return state;
}

constexpr size_t kMostTagBytes = 40;
constexpr size_t kUdidDigits = 40;

bool isValidTag(const std::string& tag)
{
    if (tag.empty() || tag.size() > kMostTagBytes)
        return false;
    // Read as unsigned so that the bytes of non-ASCII UTF-8 text count as above the space and
    // pass; as negative values they would be refused. The length limit counts bytes too: 13
    // three-byte characters (39) fit, 14 (42) do not.
    for (unsigned char c : tag)
        if (c <= ' ' || c == 0x7f || c == ',')
            return false;
    return true;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // The high half goes first, so 0xa7 becomes "a7", the order systemDeviceToken reads back.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool isUdid(const std::string& text)
{
    // Upper-case digits count as damage, since openUDID writes only lower-case ones.
    return text.size() == kUdidDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The identifier kept in the file, or "" when there is none or it is damaged.
std::string storedUdid(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return isUdid(text) ? text : std::string();
}

} // namespace

void PushService::registerForRemoteNotificationTypes(int types)
{
    pushRecord().types = types;
    // The error is copied now, so a later setRegistrationError does not alter an answer already on
    // its way. The delegate and the token are looked up only when the task runs.
    RunLoop::main().post([error = pushRecord().registrationError] {
        auto& application = UIApplication::sharedApplication();
        auto delegate = application.delegate();
        if (!delegate)
            return;
        if (error)
            delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(&application, *error);
        else
            delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(&application, systemDeviceToken());
    });
}

void PushService::receiveRemoteNotification(const nlohmann::json& payload)
{
    auto& application = UIApplication::sharedApplication();
    if (auto delegate = application.delegate())
        delegate->applicationDidReceiveRemoteNotification(&application, payload);
}

void PushService::setRegistrationError(std::optional<Error> error) { pushRecord().registrationError = std::move(error); }

std::vector<uint8_t> PushService::systemDeviceToken()
{
    std::string udid = openUDID();
    std::vector<uint8_t> token;
    // Two digits make one byte, so 40 digits give 20 bytes, "a7" becoming 167. std::stoi would
    // throw on other text, but openUDID returns hex digits only.
    for (size_t i = 0; i + 1 < udid.size(); i += 2)
        token.push_back(static_cast<uint8_t>(std::stoi(udid.substr(i, 2), nullptr, 16)));
    return token;
}

void PushService::setupWithOption(const nlohmann::json& launchOptions) { pushRecord().launchOptions = launchOptions; }

std::set<std::string> PushService::filterValidTags(const std::set<std::string>& tags)
{
    std::set<std::string> valid;
    for (const auto& tag : tags)
        if (isValidTag(tag))
            valid.insert(tag);
    return valid;
}

// Replaces the whole earlier set; invalid tags are dropped without any sign to the caller.
void PushService::setTags(const std::set<std::string>& tags) { pushRecord().tags = filterValidTags(tags); }

void PushService::setAlias(const std::string& alias) { pushRecord().alias = alias; }

void PushService::registerDeviceToken(const std::vector<uint8_t>& token) { pushRecord().token = token; }

void PushService::handleRemoteNotification(const nlohmann::json& payload) { pushRecord().notifications.push_back(payload); }

std::string PushService::openUDID()
{
    auto file = AppFolders::library() / "push-udid";
    // The file is read on each call, with no copy in memory. If it is missing or damaged, a new
    // identifier is made, and the device token changes with it.
    if (std::string stored = storedUdid(file); !stored.empty())
        return stored;
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string made;
    for (size_t i = 0; i < kUdidDigits; ++i)
        made += "0123456789abcdef"[digit(random)];
    // A file cut short would fail isUdid on the next call, and the installation would then get
    // another identifier.
    writeFileAtomically(file, made);
    return made;
}

int PushService::registeredTypes() { return pushRecord().types; }

const nlohmann::json& PushService::launchOptions() { return pushRecord().launchOptions; }

const std::set<std::string>& PushService::tags() { return pushRecord().tags; }

const std::string& PushService::alias() { return pushRecord().alias; }

// Shows what the client handed over, not what the system gave; if the client passes the system's
// token on unchanged, this equals openUDID().
std::string PushService::deviceToken() { return hex(pushRecord().token); }

const std::vector<nlohmann::json>& PushService::handledNotifications() { return pushRecord().notifications; }

// The identifier's file stays, so the device token survives a reset. A registration answer already
// posted still arrives.
void PushService::reset() { pushRecord() = PushRecord(); }

} // namespace lumora
