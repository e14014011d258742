#pragma once
#include "service/AppHttpRequest.h"
#include "service/PaidSendLedger.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A lucky box is bought by a gift send the service took; opening it asks the service for its
// prize, a credit of the account logged in, in the room the box was sent in. `opened` runs once
// the answer is in, whatever it was; a request its `owner` cancels calls nothing.
void openLuckyBox(AppHttpRequest::Owner owner, const std::optional<std::string>& roomId,
                  std::function<void()> opened = {});

// The lucky boxes' sends whose boxes news opens, each as a screen opens one it saw taken: those it
// told taken, and those it told may have been taken late that still carry their box (one from
// 仓库, whose item fell by its count). News of a send still out is its screen's to tell, and its
// screen opens the box.
std::vector<PaidSendLedger::Entry> luckyBoxesToOpen(const std::vector<PaidSendLedger::News>& news);
