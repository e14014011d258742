/*
 * Builds the complete addresses for mobile payments and for looking up a recharge result. The
 * three payment builders share one base address and differ in their payType (30, 28 or 35) and in
 * the card fields they carry. Text from the caller passes through escaped(), while numbers, fixed
 * fields and requestStamp() are appended as they are. Each builder returns a finished string, not
 * a parameter list.
 */
#include "service/HttpRequestMethod.h"

#include "service/ClientConfig.h"
#include "service/URLEncoder.h"

// The addresses carry card numbers, passwords and ids typed by the user; each is escaped so that
// a "&", "=" or "+" in it cannot break or change the query.

namespace {

// An absent value is encoded as an empty string, so its key still appears in the query.
std::string escaped(const HttpRequestMethod::Text& value) { return URLEncoder::encode(value.value_or("")); }

// The address already holds its "?" and first field, so whatever is appended must start with "&".
std::string mobilePayUrl() { return ClientConfig::webRoot() + "index.php?action=getMobilePayUrl"; }

} // namespace

std::string HttpRequestMethod::packageGetAlixPayOrderString(const Text& userId, const Text& halvaneId, int totalfee)
{
    return mobilePayUrl() + "&userId=" + escaped(userId) + "&halvaneId=" + escaped(halvaneId)
        + "&amount=" + std::to_string(totalfee)
        + "&alipayBankId=undefined&bankId=undefined&payType=30&agentUserId=0&n=" + requestStamp() + "&pid=2";
}

std::string HttpRequestMethod::packagePhoneRecharge(const Text& userId, const Text& halvaneId, const Text& cardType,
    const Text& cardNo, const Text& cardPwd, int totalfee)
{
    return mobilePayUrl() + "&userId=" + escaped(userId) + "&halvaneId=" + escaped(halvaneId)
        + "&amount=" + std::to_string(totalfee) + "&cardType=" + escaped(cardType) + "&payType=28&agentUserId=0&cardNo="
        + escaped(cardNo) + "&cardPwd=" + escaped(cardPwd) + "&n=" + requestStamp() + "&pid=2";
}

std::string HttpRequestMethod::packageGetUnionPayTN(
    const Text& userId, const Text& halvaneId, const Text& cardType, int totalfee)
{
    return mobilePayUrl() + "&userId=" + escaped(userId) + "&halvaneId=" + escaped(halvaneId)
        + "&cardType=" + escaped(cardType) + "&amount=" + std::to_string(totalfee)
        + "&alipayBankId=undefined&bankId=undefined&payType=35&agentUserId=0&n=" + requestStamp() + "&pid=2";
}

std::string HttpRequestMethod::packageGetPhoneRechargeResult(const Text& orderNum)
{
    return ClientConfig::webRoot() + "index.php?action=getRechargeResult&orderNum=" + escaped(orderNum);
}
