#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIView.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

// What the account screens share: their wait indicator and the texts of a failed call.
namespace AccountScreens {

// A wait indicator over the view (margin 10, 50 points above the middle), removed when hidden;
// the text goes in the main label, or in the details label when `asDetails`.
std::shared_ptr<lumora::ProgressHUD> showWait(lumora::UIView& view, const std::string& text, bool asDetails);
// The error's description, else `fallback` (also for a reply that could not be read).
std::string errorText(const lumora::Error& error, const std::string& fallback);
// The text of a refused or failed call: the error's description, else the reply's `errorcode`,
// else `fallback`.
std::string failureText(const std::optional<lumora::Error>& error, const nlohmann::json& reply, const std::string& fallback);
// A reply dictionary whose `status` reads as the integer 1.
bool isSuccess(const nlohmann::json& reply);

} // namespace AccountScreens
