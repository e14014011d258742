#pragma once
#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The client's endpoints and fixed constants. Read on first use from the bundle's "config"
// file (key = value lines, "#" starts a comment); start-up options and tests replace values.
class ClientConfig {
public:
    static std::string webRoot();          // the service's web root, ends in "/"
    static std::string imageHost();        // prefix of the service's picture paths
    static std::string paymentHost();      // root of order.php and confirm.php, ends in "/"
    static std::string statisticsHost();   // the statistics agent's service
    static std::string updateCheckHost();  // the statistics agent's update check
    static std::string versionLookupUrl(); // the application store's lookup of our published version
    static std::string surveyWebRoot();    // the satisfaction survey's web root
    static std::string surveyId();         // the survey's identifier: 48 upper-case hex digits
    static std::string songSearchHost();   // the song search endpoint
    static std::string platformLoginConstant(); // 17 characters, shared with the service
    static std::string orderConstant();         // 13 characters, shared with the payment host
    static double orderTimeFactor();            // scales the order time stamp, as the payment host does
    static std::string statisticsAppKey();      // 32 lower-case hex digits
    static std::string statisticsSignConstant(); // 5 letters
    static std::string analyticsAppKey();       // 24 lower-case hex digits
    static std::string weChatAppId();           // 18 characters
    static std::string qqAppId();
    static std::string weiboAppKey();
    static std::string weiboAppSecret();
    static std::string passwordCipherKey();     // 20 characters, for the remembered password
    static std::string appStoreId();
    static std::string productIdPrefix();

    // Applies "key = value" lines over the values in use. On an unreadable file, an unknown key,
    // a line without "=" or a value of the wrong form, returns the error and changes nothing.
    static std::optional<lumora::Error> load(const std::filesystem::path& file);
    static std::optional<lumora::Error> apply(std::string_view text);
    // Back to the bundle's file (tests that replaced values).
    static std::optional<lumora::Error> reload();
};
