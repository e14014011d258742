// The version check: the application store's lookup of the published version, compared with
// the bundle's, and the alerts that offer the update.
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UIAlertView.h"
#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "shell/ui/OtherApplicationLink.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

constexpr std::chrono::seconds kLookupTimeout{10};
// The cancel button comes first, at 0, so the single other button, the update, is 1.
constexpr int kUpdateButtonIndex = 1;

// The new-version alert keeps the link that its update button opens.
class NewVersionAlert : public UIAlertView {
public:
    NewVersionAlert(std::string link, std::weak_ptr<UIAlertViewDelegate> delegate)
        : UIAlertView("发现新版本", "有新版本可供下载", std::move(delegate), "下次再说", {"立即更新"})
        , m_link(std::move(link))
    {
    }
    const std::string& link() const { return m_link; }

private:
    std::string m_link;
};

void showNotice(const std::string& title)
{
    std::make_shared<UIAlertView>(title, "", std::weak_ptr<UIAlertViewDelegate>(), "关闭")->show();
}

// Numbers between the dots, in order: "2.10" gives 2 from the piece 0 to 1, then 10 from the piece
// 2 to 4, and the loop ends at start 5. As start may equal the size, an empty text or a trailing
// dot still adds one last, empty piece.
std::vector<long long> versionComponents(const std::string& version)
{
    std::vector<long long> components;
    size_t start = 0;
    while (start <= version.size()) {
        // After the last dot find() gives npos; the min turns that into the end of the text, so
        // the final piece is cut correctly and start then passes the end.
        size_t dot = std::min(version.find('.', start), version.size());
        components.push_back(integerValue(std::string_view(version).substr(start, dot - start)));
        start = dot + 1;
    }
    return components;
}

// One request at a time, as the store's lookup is never asked twice at once.
std::shared_ptr<DispatchQueue> lookupQueue()
{
    static auto queue = DispatchQueue::createSerial("versionLookup");
    return queue;
}

} // namespace

// The blocking request runs on the lookup queue, and its result goes back to the main queue, where
// the delegate is used and the alerts are shown. Only a weak reference travels along, so a pending
// lookup doesn't keep the delegate alive.
void LumoraAppDelegate::checkVersionUpdateAppLanuch(bool atLaunch, std::function<void()> completeBlock)
{
    const std::string url = ClientConfig::versionLookupUrl() + "?id=" + ClientConfig::appStoreId() + "&country=cn";
    lookupQueue()->async([url, atLaunch, completeBlock = std::move(completeBlock), self = weak_from_this()] {
        HttpResult result = HttpClient::getSynchronously(url, kLookupTimeout);
        DispatchQueue::main()->async([result = std::move(result), atLaunch, completeBlock, self] {
            auto delegate = self.lock();
            if (!delegate)
                return;
            // The block runs after success and failure alike, before the reply is read, but not
            // when the delegate has gone. A failed request is told to the user only when a block
            // was passed; without one it ends silently.
            if (completeBlock) {
                completeBlock();
                if (!result.ok())
                    showNotice("您当前网络异常，请检查");
            }
            // A failed request and a reply that is no JSON object both end here, without the "up
            // to date" notice, even when the check was not made at launch.
            const auto reply = result.ok() ? jsonParse(result.response.text()) : std::nullopt;
            if (!reply || !reply->is_object())
                return;
            const auto results = jsonObjects(*reply, "results");
            // The order of the tests matters: front() may be read only once the list is known to
            // hold something. At launch, a check that finds nothing newer stays silent.
            if (jsonInt(*reply, "resultCount") > 0 && !results.empty()
                && delegate->compareVersion(jsonTextOr(*results.front(), "version")))
                delegate->showNewVersionAlert(jsonTextOr(*results.front(), "trackViewUrl"));
            else if (!atLaunch)
                showNotice("当前已是最新版本");
        });
    });
}

// True only when the given version is strictly newer than the bundle's. Numbers are compared from
// the left, so "1.10" beats "1.9", which a comparison of the texts would get the other way round.
bool LumoraAppDelegate::compareVersion(const std::string& version) const
{
    const std::string bundleVersion = Bundle::shortVersionString();
    if (bundleVersion.empty())
        return false;
    auto given = versionComponents(version);
    auto own = versionComponents(bundleVersion);
    const size_t length = std::max(given.size(), own.size());
    // The shorter version is filled up with zeros. Otherwise "1.2.0" would count as newer than
    // "1.2", since a longer vector with an equal beginning compares greater.
    given.resize(length);
    own.resize(length);
    return given > own;
}

// A second way to the same alert: here the result's own "update" flag decides, and no versions are
// compared.
void LumoraAppDelegate::checkFinished(const nlohmann::json& result)
{
    if (result.is_object() && jsonBool(result, "update"))
        showNewVersionAlert(jsonTextOr(result, "path"));
}

void LumoraAppDelegate::showNewVersionAlert(const std::string& link)
{
    std::make_shared<NewVersionAlert>(link, weak_from_this())->show();
}

void LumoraAppDelegate::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // The cast tells the new-version alert from others; for those, and for its cancel button,
    // nothing happens.
    const auto* alert = dynamic_cast<const NewVersionAlert*>(alertView);
    if (alert && buttonIndex == kUpdateButtonIndex)
        OtherApplicationLink::open(alert->link());
}
