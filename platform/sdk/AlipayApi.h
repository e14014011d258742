#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// What pay answers at once; any other value means the Alipay client took the payment.
enum AlipayPayAnswer { AlipayPayHandedOver = 0, AlipayPayNotInstalled = 1, AlipayPaySignatureError = 2 };

// The outcome the Alipay client hands back; 9000 means paid.
struct AlipayResult {
    int statusCode = 0;
    std::string statusMessage;
};

struct AlipayPayment {
    std::string orderString;
    std::string applicationScheme;
};

// The Alipay SDK. A payment is handed to the Alipay client, which later opens our app with a
// return URL of the given scheme ("<scheme>://safepay?resultStatus=..."); handleOpenURL reads
// it. Tests make those URLs with returnURL.
class AlipayApi {
public:
    // Kept when the client is installed and the order string carries an order number
    // ("out_trade_no=..."); an order without one fails its signature check.
    static int pay(const std::string& orderString, const std::string& applicationScheme);
    // Nothing when the URL is not an Alipay return or carries no readable status.
    static std::optional<AlipayResult> handleOpenURL(const std::string& url);

    static std::string returnURL(const std::string& applicationScheme, int resultStatus);

    // For tests. A process without a test to drive it finds the client installed when
    // installedFile() exists at its first payment.
    static void setInstalled(bool installed);
    static std::filesystem::path installedFile();
    static const std::vector<AlipayPayment>& payments();
    static void reset();
};

} // namespace lumora
