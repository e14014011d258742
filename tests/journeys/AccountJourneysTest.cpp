// Accounts as a newcomer meets them.
#include "tests/journeys/Journey.h"

#include "account/LoginHistory.h"
#include "account/StoredLogin.h"
#include "platform/foundation/PercentEscapes.h"
#include "tools/standin/AccountsDesk.h"

#include <nlohmann/json.hpp>

namespace lumora {
namespace {

// A call's arguments as the service read them.
nlohmann::json argumentsOf(const ReceivedRequest& request)
{
    return nlohmann::json::parse(percentUnescape(fieldValue(request.fields, "args")).value_or(""), nullptr, false);
}

} // namespace

using AccountJourney = Journey;

TEST_F(AccountJourney, RegisterLogOutAndLogInAgainWithTheRememberedAccount)
{
    service.accounts().setFixedCaptcha("2014");
    play("register-and-login-again.steps");

    const auto registrations = calls("MobileService.UserService.registerForUserInfo");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(argumentsOf(registrations[0]).value("userName", ""), "newcomer");
    EXPECT_EQ(calls("MobileService.UserService.logout").size(), 1u);
    const auto logins = calls("MobileService.UserService.loginWithUserInfo");
    ASSERT_FALSE(logins.empty());
    const auto last = argumentsOf(logins.back());
    EXPECT_EQ(last.value("userName", ""), "newcomer") << last.dump();
}

TEST_F(AccountJourney, APasswordTypedAgainAfterARefusalReplacesTheWrongOne)
{
    // The first login on this device: no account from a journey before fills the login screen.
    std::filesystem::remove(LoginHistory::path());
    StoredLogin::forget();
    play("wrong-then-right-password.steps");

    std::vector<std::string> passwords;
    for (const auto& login : calls("MobileService.UserService.loginWithUserInfo"))
        passwords.push_back(argumentsOf(login).value("password", ""));
    EXPECT_EQ(passwords, (std::vector<std::string>{"wrong999", "demo1234"}));
}

} // namespace lumora
