#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

class AccountsDesk;

// Users' message boards and photos' comments, newest first, in pages: the MessageService's
// getMessage, addMessage and deleteMessage and the PhotoService's getComment, discuss and
// deleteDiscuss. Writing needs a session and the captcha image.php issued last for "message"
// or "photodiscuss"; a text of more than 140 UTF-16 units is refused. A reply ("回复<name>:")
// gets the replied-to name as a user link, as the service writes it. A board's owner (or the
// entry's author) may delete an entry; a photo's owner, once known by setPhotoOwner, may
// delete its comments. Reports of photos arrive as feedback (QuestionService.add) naming the
// photo; photoReports reads them. A board owner's record counts the messages on the board
// (`messageCount`), kept up to date on every post and delete. Thread-safe.
class MessageBoardDesk {
public:
    static constexpr size_t kMostUnits = 140;

    MessageBoardDesk(ServiceMethods& methods, AccountsDesk& accounts);

    // Leaves an entry without a call, for tests and the demo; gives its id.
    std::string postMessage(const std::string& boardOwner, const std::string& authorId, const std::string& content);
    std::string postComment(const std::string& photoId, const std::string& authorId, const std::string& content);
    void setPhotoOwner(const std::string& photoId, const std::string& userId);
    // Leaves the messages of a list of {"owner", "author", "content"}, oldest first.
    void seedMessages(const nlohmann::json& messages);

    // The entries of a board or a photo, newest first, as the service lists them.
    std::vector<nlohmann::json> messagesOf(const std::string& boardOwner) const;
    std::vector<nlohmann::json> commentsOf(const std::string& photoId) const;
    // The photo ids named by the reports received, in order.
    std::vector<std::string> photoReports() const;

private:
    struct Entry {
        std::string id;
        std::string authorId;
        std::string content;
        std::string addTime;
    };
    using Entries = std::map<std::string, std::vector<Entry>>; // board owner or photo -> newest first

    nlohmann::json list(const MethodCall& call, const Entries& entries, const char* key, const char* idName) const;
    nlohmann::json add(const MethodCall& call, Entries& entries, const char* key, const char* captchaType);
    nlohmann::json remove(const MethodCall& call, Entries& entries, const char* idName, bool isPhoto);
    // Under the lock.
    std::string store(Entries& entries, const std::string& key, const std::string& authorId, const std::string& content);
    nlohmann::json describe(const Entry& entry, const char* idName) const;
    std::vector<nlohmann::json> entriesOf(const Entries& entries, const std::string& key, const char* idName) const;
    std::string linkReply(const std::string& content) const;
    // Sets the owner's `messageCount` to the messages on the board; outside the lock.
    void recount(const std::string& boardOwner);

    ServiceMethods& m_methods;
    AccountsDesk& m_accounts;
    mutable std::mutex m_mutex;
    Entries m_boards;
    Entries m_photos;
    std::map<std::string, std::string> m_photoOwners;
    long long m_lastId = 500000;
};

} // namespace lumora
