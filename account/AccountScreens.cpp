/*
 * Turns the outcome of a service call into what a screen shows. isSuccess judges a parsed reply,
 * and failureText words a failure, looking at the reply only when there is no error.
 */
#include "account/AccountScreens.h"

#include "service/JsonRead.h"
#include "shell/ui/ServiceMessage.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace AccountScreens {

std::shared_ptr<ProgressHUD> showWait(UIView& view, const std::string& text, bool asDetails)
{
    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    if (asDetails)
        hud->setDetailsLabelText(text);
    else
        hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(-50);
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}

std::string errorText(const Error& error, const std::string& fallback) { return serviceFailureText(error, fallback); }

std::string failureText(const std::optional<Error>& error, const nlohmann::json& reply, const std::string& fallback)
{
    if (error)
        return serviceFailureText(error, fallback);
    // A reply that is not an object has no code to read, so it ends in the fallback just as an
    // empty code does.
    const std::string code = reply.is_object() ? jsonTextOr(reply, "errorcode") : std::string();
    return code.empty() ? fallback : code;
}

bool isSuccess(const nlohmann::json& reply)
{
    // The object test comes first, so the null left by a failed parse counts as a refusal.
    return reply.is_object() && jsonInt(reply, "status") == 1;
}

} // namespace AccountScreens
