/*
 * Keeps the user accounts in memory and answers the calls that sign in, register, change a
 * password, show a user, take feedback and hold the push setting. The constructor loads the seeded
 * accounts and registers a handler for each of these calls. A captcha has to be issued by
 * captchaPicture() before registerUser() or changePassword() can spend it. Accounts, captchas and
 * feedback share m_mutex, and the private helpers that look up users, take captchas or pick ids
 * expect their caller to hold it. Coins are the exception: the wallets own the balance, and
 * successWith() puts it into the record on the way out.
 */
#include "tools/standin/AccountsDesk.h"

#include "tools/standin/DrawnPng.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Patrons.h"
#include "tools/standin/StarPages.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lumora {
namespace {

using nlohmann::json;

constexpr const char* kUserService = "MobileService.UserService.";
// Captchas are stored under the picture request's "t" value, so a picture meant for registering
// must be fetched with exactly this word; a code issued for one purpose doesn't pass for the
// other.
constexpr const char* kRegisterCaptcha = "register";
constexpr const char* kResetCaptcha = "reset";

// A refusal has no "data" field, unlike the replies successWith() builds.
json failure(int status, const char* text) { return {{"status", status}, {"errorcode", text}}; }

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Accepts plain decimal sizes from 20 to 400 and otherwise uses the fallback: "120" gives 120,
// while "12x", "-50", "500" and a missing value do not count.
int dimension(const FormFields& query, const char* name, int fallback)
{
    const std::string text = fieldValue(query, name);
    int value = 0;
    for (char c : text) {
        // Stopping once the value has passed 1000 keeps a long run of digits from overflowing the
        // int: "99999999" reaches 9999 and is given up at the fifth digit.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 1000)
            return fallback;
        value = value * 10 + (c - '0');
    }
    return value >= 20 && value <= 400 ? value : fallback;
}

// The code in dark digits on a light ground, readable by a person in the demo.
std::string drawCode(const std::string& code, int width, int height)
{
    return drawnPng(width, height, false, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.88);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.15, 0.2, 0.45);
        cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, height * 0.6);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, code.c_str(), &extents);
        // Cairo places text by its baseline origin, not by the corner of its ink. Subtracting the
        // bearings moves the origin so that the inked box itself sits in the middle.
        cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing,
                      (height - extents.height) / 2 - extents.y_bearing);
        cairo_show_text(cr, code.c_str());
    });
}

} // namespace

AccountsDesk::AccountsDesk(ServiceMethods& methods, Wallets& wallets, const FixtureReplies& fixtures,
                           OtherUser otherUser)
    : m_methods(methods)
    , m_wallets(wallets)
    , m_otherUser(std::move(otherUser))
{
    // Without an accounts.json the text "{}" is parsed instead, and the desk starts with no
    // accounts.
    const json seeds = json::parse(fixtures.readFile("accounts.json").value_or("{}"), nullptr, false);
    for (const json& seed : seeds.value("users", json::array())) {
        json record = seed.value("record", json::object());
        const std::string id = record.value("userId", "");
        if (id.empty())
            continue;
        // A star the lists name has the level his id gives him there, on his page and in the
        // left menu as in every list and ranking.
        if (auto star = StarPages::userRecord(id))
            record["starLevel"] = (*star)["starLevel"];
        m_users[id] = {seed.value("password", ""), record, 0};
        // The seeded coins move into the wallet, rounded to a whole number. From here on the
        // record's own "coin" is not what callers see.
        m_wallets.set(id, std::llround(record.value("coin", 0.0)));
        // The key has the same "partner/openID" form that platformLogin() builds, so a seeded
        // platform user signs in to this account and doesn't get a new one.
        if (seed.contains("platform"))
            m_platformUsers[seed["platform"].value("partner", "") + "/" + seed["platform"].value("openID", "")] = id;
    }
    // Wraps a member function as a handler. The handler captures this, so the desk must stay alive
    // and in place for as long as the methods can be called.
    auto on = [this](const std::string& mtd, json (AccountsDesk::*answer)(const MethodCall&)) {
        m_methods.handle(mtd, [this, answer](const MethodCall& call) { return (this->*answer)(call); });
    };
    on(std::string(kUserService) + "loginWithUserInfo", &AccountsDesk::login);
    on(std::string(kUserService) + "registerForUserInfo", &AccountsDesk::registerUser);
    on(std::string(kUserService) + "platformLogin", &AccountsDesk::platformLogin);
    on(std::string(kUserService) + "changePassword", &AccountsDesk::changePassword);
    on(std::string(kUserService) + "getUserInfo", &AccountsDesk::getUserInfo);
    on("MobileService.QuestionService.add", &AccountsDesk::addFeedback);
    on("Subscribe.PushSubscribeService.getSetting", &AccountsDesk::getSetting);
    on("Subscribe.PushSubscribeService.updateSetting", &AccountsDesk::updateSetting);
}

std::string AccountsDesk::captchaPicture(const FormFields& query)
{
    std::string code;
    {
        std::lock_guard lock(m_mutex);
        // The remainder is 0 to 8999, so a random code runs from 1000 to 9999 and has four digits
        // with no leading zero. A fixed code, once set, replaces it for later pictures; codes
        // already issued stay as they are.
        code = m_fixedCaptcha.empty() ? std::to_string(1000 + m_random() % 9000) : m_fixedCaptcha;
        // One code is kept for each type, so a newer picture makes the earlier one of that type
        // useless.
        m_captchas[fieldValue(query, "t")] = code;
    }
    // Drawn from the local copy after the lock is released, so other calls need not wait for the
    // picture.
    return drawCode(code, dimension(query, "w", 90), dimension(query, "h", 45));
}

void AccountsDesk::setFixedCaptcha(const std::string& code)
{
    std::lock_guard lock(m_mutex);
    m_fixedCaptcha = code;
}

// Only looks: the code stays valid afterwards. The result is empty when none was issued for the
// type or it has been spent.
std::string AccountsDesk::issuedCaptcha(const std::string& type) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_captchas.find(type);
    return it == m_captchas.end() ? std::string() : it->second;
}

// Returns a copy with the wallet's current balance, or nothing for an id that has no account here.
std::optional<json> AccountsDesk::userRecord(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_users.find(userId);
    if (it == m_users.end())
        return std::nullopt;
    return successWith(it->second)["data"];
}

bool AccountsDesk::changeRecord(const std::string& userId, const json& fields)
{
    std::lock_guard lock(m_mutex);
    auto it = m_users.find(userId);
    if (it == m_users.end())
        return false;
    // Merges the fields: named ones are replaced or added and the rest stay. A "coin" given here
    // would not show, since successWith() overwrites it from the wallet.
    it->second.record.update(fields);
    return true;
}

std::vector<json> AccountsDesk::feedback() const
{
    std::lock_guard lock(m_mutex);
    return m_feedback;
}

// Works on a copy of the record, so the balance is read afresh for each reply and never stored
// back.
json AccountsDesk::successWith(const User& user) const
{
    json data = user.record;
    data["coin"] = m_wallets.balance(data.value("userId", ""));
    return {{"status", 1}, {"data", data}};
}

// Compares names without regard to ASCII case, so "Anna" and "anna" are one name both for signing
// in and for registering. The pointer leads into m_users and is to be used only while the lock is
// held.
AccountsDesk::User* AccountsDesk::byName(const std::string& name)
{
    const std::string wanted = lowered(name);
    for (auto& [id, user] : m_users)
        if (lowered(user.record.value("userName", "")) == wanted)
            return &user;
    return nullptr;
}

// Gives null both when the session id belongs to nobody and when its user has no account at this
// desk; callers answer NoSession in either case.
AccountsDesk::User* AccountsDesk::sessionUser(const MethodCall& call)
{
    auto it = m_users.find(m_methods.sessions().userOf(call.sid));
    return it == m_users.end() ? nullptr : &it->second;
}

// Takes the lock for callers that don't hold it. The methods here that already hold it call
// takeCaptcha() directly.
bool AccountsDesk::useCaptcha(const std::string& type, const std::string& code)
{
    std::lock_guard lock(m_mutex);
    return takeCaptcha(type, code);
}

bool AccountsDesk::takeCaptcha(const std::string& type, const std::string& code)
{
    auto it = m_captchas.find(type);
    if (it == m_captchas.end() || code.empty() || lowered(code) != lowered(it->second))
        return false;
    // A matching code works once. A wrong or empty one returns before this and leaves the issued
    // code in place.
    m_captchas.erase(it);
    return true;
}

// Counts up until an id is free everywhere: among the accounts, the wallets, the stars and the
// patrons. Otherwise a new user could inherit someone's coins or show up under another person's
// name. If the next number is taken, the one after it is tried.
std::string AccountsDesk::newUserId()
{
    auto taken = [this](const std::string& id) {
        return m_users.count(id) || m_wallets.holds(id) || StarPages::starOfUser(id) || patrons::userRecord(id);
    };
    while (taken(std::to_string(++m_lastId)))
        ;
    return std::to_string(m_lastId);
}

json AccountsDesk::login(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    const User* user = byName(textArg(call.args, "userName"));
    // An account without a password, such as one made by platformLogin(), cannot be entered by
    // name, even with an empty password. An unknown name and a wrong password get the same answer.
    if (!user || user->password.empty() || user->password != textArg(call.args, "password"))
        return failure(WrongPassword, "用户名或密码错误");
    return successWith(*user);
}

json AccountsDesk::registerUser(const MethodCall& call)
{
    const std::string name = textArg(call.args, "userName");
    const std::string password = textArg(call.args, "password");
    std::lock_guard lock(m_mutex);
    if (name.empty() || password.empty())
        return failure(StandinBadArgs, "参数错误");
    if (byName(name))
        return failure(NameTaken, "用户名已存在");
    // Checked last because success spends the code: someone whose chosen name is taken can try
    // another name with the same picture.
    if (!takeCaptcha(kRegisterCaptcha, textArg(call.args, "code")))
        return failure(WrongCaptcha, "验证码错误");
    const std::string id = newUserId();
    User& user = m_users[id];
    user.password = password;
    user.record = {{"userId", id},       {"halvaneId", "h" + id}, {"userName", name},  {"nickName", name},
                   {"userLogo", "${WEB_ROOT}img/avatar/" + id + ".png"}, {"location", ""},
                   {"coin", 0},          {"coinSpend", 0},        {"coinTotal", 0},    {"starLevel", 0},
                   {"richLevel", 0},     {"sex", 0},              {"xxCount", 0},      {"fansCount", 0},
                   {"followCount", 0},   {"messageCount", 0}};
    // The grant goes to the wallet, so the reply below already shows it although the record was
    // written with "coin" 0.
    m_wallets.credit(id, kRegistrationGrant);
    return successWith(user);
}

json AccountsDesk::platformLogin(const MethodCall& call)
{
    const std::string partner = textArg(call.args, "PartnerID");
    const std::string openId = textArg(call.args, "openID");
    std::lock_guard lock(m_mutex);
    if (openId.empty())
        return failure(StandinBadArgs, "参数错误");
    // A reference into the map: an unknown pair gets an empty entry, and assigning the new id
    // below fills it, so the next sign-in with the same pair finds the same account.
    std::string& id = m_platformUsers[partner + "/" + openId];
    if (id.empty() || !m_users.count(id)) {
        id = newUserId();
        const std::string name = (partner == "1" ? "qq_" : "wb_") + id;
        const std::string nick = textArg(call.args, "NewNickName");
        // Sets no password and credits no coins, unlike registerUser(). The user name comes from
        // the new id, while the nickname is the one sent, or the user name if that is empty.
        m_users[id].record = {{"userId", id},       {"halvaneId", "h" + id},  {"userName", name},
                              {"nickName", nick.empty() ? name : nick},
                              {"userLogo", "${WEB_ROOT}img/avatar/" + id + ".png"}, {"location", ""},
                              {"coin", 0},          {"coinSpend", 0},         {"coinTotal", 0},
                              {"starLevel", 0},     {"richLevel", 0},         {"sex", 0},
                              {"xxCount", 0},       {"fansCount", 0},         {"followCount", 0},
                              {"messageCount", 0}};
    }
    return successWith(m_users[id]);
}

json AccountsDesk::changePassword(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    User* user = sessionUser(call);
    if (!user)
        return failure(NoSession, "请先登录");
    // A matching code is spent here, before the passwords are looked at, so after a wrong old
    // password or an empty new one the user needs a new picture.
    if (!takeCaptcha(kResetCaptcha, textArg(call.args, "code")))
        return failure(WrongCaptcha, "验证码错误");
    if (user->password.empty() || user->password != textArg(call.args, "oldPassword"))
        return failure(WrongPassword, "原密码错误");
    const std::string next = textArg(call.args, "newPassword");
    if (next.empty())
        return failure(StandinBadArgs, "参数错误");
    user->password = next;
    return {{"status", 1}, {"data", 1}};
}

json AccountsDesk::getUserInfo(const MethodCall& call)
{
    const std::string userId = textArg(call.args, "userId");
    {
        // The inner block ends the lock before m_otherUser is called. An account at this desk wins
        // over whatever the other source would say about the same id.
        std::lock_guard lock(m_mutex);
        if (auto it = m_users.find(userId); it != m_users.end())
            return successWith(it->second);
    }
    // Asked without the lock: the other desk reads the accounts' records in turn.
    auto other = m_otherUser ? m_otherUser(userId) : std::nullopt;
    return other ? json{{"status", 1}, {"data", *other}} : failure(NoSuchUser, "用户不存在");
}

json AccountsDesk::addFeedback(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    if (textArg(call.args, "content").empty())
        return failure(StandinBadArgs, "参数错误");
    // No session is required: the entry stores whatever user id the session lookup gives for the
    // caller's sid.
    m_feedback.push_back({{"content", textArg(call.args, "content")},
                          {"qq", textArg(call.args, "qq")},
                          {"tel", textArg(call.args, "tel")},
                          {"userId", m_methods.sessions().userOf(call.sid)}});
    return {{"status", 1}, {"data", 1}};
}

json AccountsDesk::getSetting(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    const User* user = sessionUser(call);
    if (!user)
        return failure(NoSession, "请先登录");
    return {{"status", 1}, {"data", {{"silent", user->silent}}}};
}

json AccountsDesk::updateSetting(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    User* user = sessionUser(call);
    if (!user)
        return failure(NoSession, "请先登录");
    const std::string value = textArg(call.args, "val");
    // The value must be a single character from '0' to '2', so "1" is stored as 1, while "3", "01"
    // and an empty value are refused and the old setting stays.
    if (textArg(call.args, "type") != "silent" || value.size() != 1 || value[0] < '0' || value[0] > '2')
        return failure(StandinBadArgs, "参数错误");
    user->silent = value[0] - '0';
    return {{"status", 1}, {"data", 1}};
}

} // namespace lumora
