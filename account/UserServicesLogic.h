#pragma once
#include <functional>

// The account queries that run after a login.
class UserServicesLogic {
public:
    using Handler = std::function<void()>;

    // Asks whether the current user has signed in today. A reply whose status is true sets
    // UserInfo's isSignin from data.isRecord and calls `success`; a refusal calls `fail`; a
    // transport error or a reply that is no JSON object calls neither. Either may be empty.
    static void requestDailySigninWithSuccess(Handler success, Handler fail);
};
