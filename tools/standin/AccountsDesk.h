#pragma once
#include "tools/standin/FixtureReplies.h"
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lumora {

// The users of the stand-in service: accounts with passwords and records (seeded from
// "accounts.json" of the fixtures), registration, login, platform logins that find or make a
// user, password changes, the captchas of image.php, the do-not-disturb setting and feedback.
// Coins live in the wallets: a registration is granted kRegistrationGrant. Calls made for a
// user need a session opened for that user. A new user's id is one no desk knows: no seeded
// account, listed star or patron, nor a user whose coins the kept payments hold. `getUserInfo`
// answers for the listed stars too, with their rooms. Thread-safe.
class AccountsDesk {
public:
    static constexpr long long kRegistrationGrant = 100;
    // The failure statuses of its own, with the `errorcode` texts given beside each.
    enum Failure : int {
        WrongPassword = 2, // "用户名或密码错误", "原密码错误"
        NameTaken = 6,     // "用户名已存在"
        WrongCaptcha = 7,  // "验证码错误"
        NoSession = 8,     // "请先登录"
        NoSuchUser = 3,    // "用户不存在"
    };

    // New users' ids count up from here, past every id the seeded lists and fixtures use.
    static constexpr long long kFirstNewUserId = 100001;
    // The record of a user who has no account here (a star of the lists), or nothing.
    using OtherUser = std::function<std::optional<nlohmann::json>(const std::string& userId)>;

    AccountsDesk(ServiceMethods& methods, Wallets& wallets, const FixtureReplies& fixtures, OtherUser otherUser);

    // image.php: a new code for the query's type `t`, drawn as a PNG of `w` x `h` (90 x 45 when
    // missing or unreasonable).
    std::string captchaPicture(const FormFields& query);
    // From now on every captcha is `code`, for runs where nobody can read the picture (the
    // demo); an empty code goes back to codes that differ.
    void setFixedCaptcha(const std::string& code);
    // The code image.php issued last for the type ("register", "reset"); empty before any.
    std::string issuedCaptcha(const std::string& type) const;
    // Whether the code is the one issued last for the type (case aside); a match is used up.
    bool useCaptcha(const std::string& type, const std::string& code);

    // A user's record as the service gives it (coins from the wallet), or nothing.
    std::optional<nlohmann::json> userRecord(const std::string& userId) const;
    // Merges profile changes into a user's record; false for an unknown user.
    bool changeRecord(const std::string& userId, const nlohmann::json& fields);
    // The feedback texts received (`content`, `qq`, `tel` and the sender's `userId`), in order.
    std::vector<nlohmann::json> feedback() const;

private:
    struct User {
        std::string password;
        nlohmann::json record;
        int silent = 0;
    };

    nlohmann::json login(const MethodCall& call);
    nlohmann::json registerUser(const MethodCall& call);
    nlohmann::json platformLogin(const MethodCall& call);
    nlohmann::json changePassword(const MethodCall& call);
    nlohmann::json getUserInfo(const MethodCall& call);
    nlohmann::json addFeedback(const MethodCall& call);
    nlohmann::json getSetting(const MethodCall& call);
    nlohmann::json updateSetting(const MethodCall& call);

    // Under the lock: the user whose session the call carries.
    User* sessionUser(const MethodCall& call);
    User* byName(const std::string& name);
    // Under the lock: the code issued for the type matches (case aside); a match is used up.
    bool takeCaptcha(const std::string& type, const std::string& code);
    // Under the lock: an id no user of any desk holds.
    std::string newUserId();
    nlohmann::json successWith(const User& user) const;

    ServiceMethods& m_methods;
    Wallets& m_wallets;
    const OtherUser m_otherUser;
    mutable std::mutex m_mutex;
    std::map<std::string, User> m_users;                // by user id
    std::map<std::string, std::string> m_platformUsers; // "<partner>/<openID>" -> user id
    std::map<std::string, std::string> m_captchas;      // type -> code
    std::string m_fixedCaptcha;
    std::vector<nlohmann::json> m_feedback;
    long long m_lastId = kFirstNewUserId - 1;
    // Captchas differ from one request to the next but repeat from run to run, as tests need.
    std::mt19937 m_random{20141212};
};

} // namespace lumora
