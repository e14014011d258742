#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The payment scripts' requests: a synchronous GET of 100 s on a global dispatch queue, its
// body read as JSON. The answer reaches the main queue: the reply's object, or nothing when no
// reply came or it is no JSON object. What the completion captures lives until then.
namespace PaymentRequest {

inline constexpr double kTimeoutSeconds = 100;

using Answer = std::function<void(const std::optional<nlohmann::json>& object)>;

// A question (an order's result): the transport may send it again on a dropped connection.
void get(std::string url, Answer onMain);
// An order, which moves money though it is a GET: sent once only, never again by the transport.
void order(std::string url, Answer onMain);

} // namespace PaymentRequest
