#pragma once
#include "platform/foundation/Error.h"

#include <optional>
#include <string>
#include <string_view>

// The domain of the errors that the service's replies turn into.
inline constexpr const char* kServiceErrorDomain = "lumora.halvane";

// What one envelope reply from MServices.php means: for the caller, success or an error; for
// the server session, what it renews. Untrusted bytes in, never a crash.
struct ServiceReply {
    // Set unless the reply was a JSON object whose `status` is 1.
    std::optional<lumora::Error> error;
    // Both or neither: the session is renewed only by a success that carries both.
    std::optional<std::string> sessionid;
    std::optional<std::string> servertime;
    // A login or registration success whose `data` is an object sets the connected user
    // (to nothing when `data` has no `userId`).
    bool setsConnectedUser = false;
    std::optional<std::string> connectedUserId;

    // `tag` is the transport tag; only "loginWithUserInfo" and "registerForUserInfo" matter.
    // A reply nested deeper than lumora::kMostNesting levels is refused as no envelope: copying or
    // printing it would exhaust the stack.
    static ServiceReply interpret(std::string_view body, std::string_view tag);

    // The service's refusal: code = its `status`, description = its `errorcode` (none when absent).
    static lumora::Error serviceError(long code, const std::optional<std::string>& description);
    // A reply that is no JSON object, or bytes that are no image: code 0, described as the network
    // layer describes a reply it cannot read.
    static lumora::Error responseFailError();
    // Whether the error is the one above: the service answered, but with nothing it could read.
    static bool isResponseFail(const lumora::Error& error);
    // Whether the service read the call and said no (a status other than success), rather than
    // the transport failing or the reply being unreadable.
    static bool isRefusal(const lumora::Error& error);

    // Writes the renewal into ServerInfo (main thread only).
    void renewServerSession() const;
};
