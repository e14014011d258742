/*
 * Records payments in place of a real client and reads the links that report their outcome. A
 * payment is kept only if the client counts as installed and the order then proves to carry a
 * number. Reading a return link does not consult those records: any link with the right action and
 * a wholly numeric status gives a result, whatever its scheme.
 */
#include "platform/sdk/AlipayApi.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/ReturnLink.h"

#include <charconv>

namespace lumora {
namespace {

struct AlipayRecord {
    std::optional<bool> installed; // as a test set it, else as installedFile() says
    std::vector<AlipayPayment> payments;
};

AlipayRecord& alipayRecord()
{
    static AlipayRecord state;
    return state;
}

constexpr const char* kReturnAction = "safepay";

bool hasOrderNumber(const std::string& orderString)
{
    auto order = ReturnLink::parse("order://?" + orderString);
    return order && !order->field("out_trade_no").empty();
}

} // namespace

int AlipayApi::pay(const std::string& orderString, const std::string& applicationScheme)
{
    auto& record = alipayRecord();
    // The file is looked for once and the answer kept, so creating or deleting it later changes
    // nothing.
    if (!record.installed)
        record.installed = std::filesystem::exists(installedFile());
    if (!*record.installed)
        return AlipayPayNotInstalled;
    if (!hasOrderNumber(orderString))
        return AlipayPaySignatureError;
    record.payments.push_back({orderString, applicationScheme});
    Log::write("the Alipay client takes the order " + orderString);
    return AlipayPayHandedOver;
}

std::optional<AlipayResult> AlipayApi::handleOpenURL(const std::string& url)
{
    auto link = ReturnLink::parse(url);
    if (!link || link->action != kReturnAction)
        return std::nullopt;
    const std::string status = link->field("resultStatus");
    AlipayResult result;
    auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), result.statusCode);
    // The whole text must be a number that fits: 9000 is read, while 9000x stops at the x and
    // gives no result.
    if (status.empty() || error != std::errc() || end != status.data() + status.size())
        return std::nullopt;
    result.statusMessage = link->field("memo");
    return result;
}

std::string AlipayApi::returnURL(const std::string& applicationScheme, int resultStatus)
{
    return ReturnLink{applicationScheme, kReturnAction, {{"resultStatus", std::to_string(resultStatus)}}}.url();
}

void AlipayApi::setInstalled(bool installed) { alipayRecord().installed = installed; }

std::filesystem::path AlipayApi::installedFile() { return AppFolders::library() / "Alipay" / "installed"; }

const std::vector<AlipayPayment>& AlipayApi::payments() { return alipayRecord().payments; }

// Sets installed to false rather than leaving it open, so after a reset pay answers
// AlipayPayNotInstalled, even if the file exists, until setInstalled(true).
void AlipayApi::reset() { alipayRecord() = AlipayRecord{false, {}}; }

} // namespace lumora
