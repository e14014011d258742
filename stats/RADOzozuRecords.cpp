/*
 * Builds the parts that the agent's records share. An Identity is a copy of the agent's ids, so
 * static methods can fill a record on the worker without touching the agent. configureCommonData
 * adds device, time, version and signature to it, and getDeviceInfo puts the hardware, screen,
 * language and network details on top.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIScreen.h"
#include "service/ClientConfig.h"
#include "shell/ui/DeviceInfo.h"
#include "stats/AppHelper.h"
#include "stats/DeviceHelper.h"
#include "stats/MD5Coder.h"
#include "stats/RADOzozu.h"

#include <algorithm>
#include <cctype>

using namespace lumora;

RADOzozu::Identity RADOzozu::identity() const { return {productId, productKey, channelId, platformId}; }

std::string RADOzozu::platformIdForModel(const std::string& modelName)
{
    return modelName.find("ipad") != std::string::npos ? "4" : "3";
}

std::string RADOzozu::getCurrentTime() { return formatDate(Clock::wallNow(), "yyyy-MM-dd HH:mm:ss"); }

std::string RADOzozu::getVersion() { return Bundle::shortVersionString(); }

std::string RADOzozu::createAppkeyMD5(const std::string& time, const Identity& identity)
{
    // The parts are joined without separators and their order is part of the signature: product
    // "1", key "k" and time "2024-01-01 00:00:00" begin it as "1k2024-01-01 00:00:00". An empty
    // part adds nothing.
    std::string signed_;
    auto append = [&](const std::optional<std::string>& part) {
        if (part && !part->empty())
            signed_ += *part;
    };
    append(identity.productId);
    append(identity.productKey);
    append(time);
    append(AppHelper::getLMSUDIDForAppName(identity.productKey));
    append(DeviceHelper::getImei());
    append(DeviceHelper::getImsi());
    signed_ += ClientConfig::statisticsSignConstant();
    std::string digest = MD5Coder::md5(signed_);
    // MD5Coder gives upper-case digits. The unsigned char parameter keeps negative values away
    // from tolower.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    return digest;
}

void RADOzozu::configureCommonData(CommonData& record, const Identity& identity)
{
    // Read once and used for both the field and the signature; a second reading could fall in the
    // next second and the two would disagree.
    const std::string time = getCurrentTime();
    record.productid = identity.productId;
    record.deviceid = AppHelper::getLMSUDIDForAppName(identity.productKey);
    record.imei = "";
    record.imsi = "";
    record.time = time;
    record.appkey = createAppkeyMD5(time, identity);
    record.channelid = identity.channelId;
    record.platformid = identity.platformId;
    record.version = getVersion();
    record.osversion = DeviceInfo::kSystemVersion;
}

ClientData RADOzozu::getDeviceInfo(const Identity& identity)
{
    ClientData record;
    configureCommonData(record, identity);
    record.devicename = DeviceHelper::machine();
    record.modulename = DeviceInfo::kModelName;
    const auto& screen = UIScreen::mainScreen();
    const double scale = screen.scale();
    // Points times scale gives pixels, printed without decimals: 320 by 480 at scale 2 becomes
    // "640x960".
    record.resolution =
        stringWithFormat("%.fx%.f", screen.bounds().size.width * scale, screen.bounds().size.height * scale);
    record.language = DeviceHelper::preferredLanguage();
    // Written by bindUserIdentifier; empty until a user was bound.
    record.userid = UserDefaults::standardUserDefaults().stringForKey(kUseridKey).value_or("");
    if (auto carrier = DeviceHelper::carrier())
        record.mccmnc = carrier->mobileCountryCode + carrier->mobileNetworkCode;
    record.network = DeviceHelper::networkType();
    return record;
}
