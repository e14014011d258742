/*
 * Turns an error's domain and code, or an HTTP status, into a Chinese sentence for the user.
 * Lookups go through one constant table with a general sentence as fallback, and
 * failureWithoutAdvice shortens such a sentence to its first part.
 */
#include "platform/net/ErrorTexts.h"

#include "platform/net/HttpClient.h"

#include <algorithm>
#include <array>

namespace lumora {

namespace {

struct ErrorText {
    // The views point at string constants, so an entry owns nothing and copying one is cheap.
    std::string_view domain;
    long code;
    std::string_view text;
};

constexpr std::string_view kUnreadableReply = "服务器返回的数据有误，请稍后重试！";

// One table for every error the network layer makes.
constexpr std::array kTexts = {
    ErrorText{kURLErrorDomain, URLErrorCancelled, "请求已取消"},
    ErrorText{kURLErrorDomain, URLErrorBadURL, "网址无效"},
    ErrorText{kURLErrorDomain, URLErrorUnsupportedURL, "网址无效"},
    ErrorText{kURLErrorDomain, URLErrorTimedOut, "网络连接超时！"},
    ErrorText{kURLErrorDomain, URLErrorCannotFindHost, "找不到服务器，请检查网络！"},
    ErrorText{kURLErrorDomain, URLErrorCannotConnectToHost, "无法连接服务器，请稍后重试！"},
    ErrorText{kURLErrorDomain, URLErrorNetworkConnectionLost, "网络连接中断，请稍后重试！"},
    ErrorText{kURLErrorDomain, URLErrorNotConnectedToInternet, "网络不可用，请检查！"},
    ErrorText{kURLErrorDomain, URLErrorBadServerResponse, "服务器响应异常，请稍后重试！"},
    ErrorText{kURLErrorDomain, URLErrorDataLengthExceedsMaximum, "服务器返回的数据过大！"},
    ErrorText{kURLErrorDomain, URLErrorCannotCreateFile, "该文件正在下载中！"},
    ErrorText{kURLErrorDomain, URLErrorCannotWriteToFile, "下载的文件无法保存！"},
    ErrorText{kURLErrorDomain, URLErrorCannotMoveFile, "下载的文件无法保存！"},
    ErrorText{kResponseSerializationErrorDomain, ResponseErrorUnacceptableContentType, kUnreadableReply},
    ErrorText{kResponseSerializationErrorDomain, ResponseErrorNotJSON, kUnreadableReply},
};

constexpr std::string_view kGeneralText = "网络连接异常，请重试！";

} // namespace

std::string networkErrorText(std::string_view domain, long code)
{
    for (const ErrorText& entry : kTexts)
        if (entry.domain == domain && entry.code == code)
            return std::string(entry.text);
    return std::string(kGeneralText);
}

std::string httpStatusText(long status) { return "服务器出错（" + std::to_string(status) + "），请稍后重试！"; }

std::string unreadableReplyText() { return std::string(kUnreadableReply); }

// Cuts at the first full-width comma or exclamation mark: "网络不可用，请检查！" becomes "网络不可用". New texts
// must keep to that punctuation to be shortened properly.
std::string failureWithoutAdvice(std::string_view text)
{
    if (text.empty())
        text = kGeneralText;
    // Every text reads "<what failed>，<advice>！" or "<what failed>！".
    size_t end = text.size();
    for (std::string_view mark : {"，", "！"})
        end = std::min(end, text.find(mark));
    return std::string(text.substr(0, end));
}

} // namespace lumora
