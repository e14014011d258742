// The records the agent builds, their signature, their JSON and their archive.
#include "StatsFixture.h"

#include "platform/foundation/Bundle.h"
#include "stats/MD5Coder.h"
#include "stats/RecordPosts.h"

#include <sys/utsname.h>

#include <regex>

using nlohmann::json;

namespace {

// Follows a statistics record from the agent's fields to the JSON it posts, and through the
// archive and back. Identity values are fixed here, so the tests can compare exact product,
// channel and platform texts. Device id lookups go through the keychain and the device identifier
// that StatsTest resets, while the digest, number and archive tests need no fixture. The posted
// JSON and the archive treat unset fields differently, and both forms are checked.
RADOzozu::Identity identity(std::string channel = "1009")
{
    return {"1", ClientConfig::statisticsAppKey(), std::move(channel), "3"};
}

const char* kCommonKeys[] = {"productid", "deviceid", "imei",       "imsi",    "time",
                             "appkey",    "channelid", "platformid", "version", "osversion"};

} // namespace

TEST(MD5Coder, DigestsTheTextUpToItsFirstNulInUpperCase)
{
    EXPECT_EQ(MD5Coder::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5Coder::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The explicit length of 7 keeps the NUL and "def" inside the view. Built from the literal
    // alone, the view would end at the NUL and the comparison would prove nothing.
    EXPECT_EQ(MD5Coder::md5(std::string_view("abc\0def", 7)), MD5Coder::md5("abc"));
    EXPECT_EQ(MD5Coder::md5("星币"), MD5Coder::md5("\xe6\x98\x9f\xe5\xb8\x81")) << "UTF-8 bytes";
}

// The match is case-sensitive and finds the word inside a longer model name: "my ipad mini" gives
// "4", while "iPad" falls back to "3" like a model that is no tablet at all.
TEST(RADOzozuPlatform, OnlyALowerCaseIpadModelIsATablet)
{
    EXPECT_EQ(RADOzozu::platformIdForModel("iPhone"), "3");
    EXPECT_EQ(RADOzozu::platformIdForModel("iPad"), "3");
    EXPECT_EQ(RADOzozu::platformIdForModel("my ipad mini"), "4");
    EXPECT_EQ(RADOzozu::platformIdForModel("Linux desktop"), "3");
}

TEST_F(StatsTest, TheDeviceIdComesFromTheKeychainAndIsStoredThereOnce)
{
    EXPECT_EQ(AppHelper::getLMSUDIDForAppName(appKey()), kDeviceId);
    EXPECT_EQ(lumora::Keychain::password(AppHelper::kKeychainService, appKey()), kDeviceId);

    // Changing the source shows where the second lookup reads: had it asked the device identifier
    // again, it would answer ANOTHER-DEVICE.
    lumora::DeviceIdentifier::useFixed("ANOTHER-DEVICE");
    EXPECT_EQ(AppHelper::getLMSUDIDForAppName(appKey()), kDeviceId) << "the kept id wins across launches";
}

TEST_F(StatsTest, AnEmptyKeychainItemIsTreatedAsMissingAndKeptEmpty)
{
    // The item exists but is empty, so the lookup falls through to the device identifier and
    // leaves the item as it was. Nothing gets pinned, and the answer follows the source when that
    // changes.
    ASSERT_TRUE(lumora::Keychain::addPassword("", AppHelper::kKeychainService, appKey()));
    EXPECT_EQ(AppHelper::getLMSUDIDForAppName(appKey()), kDeviceId);
    EXPECT_EQ(lumora::Keychain::password(AppHelper::kKeychainService, appKey()), "");
    lumora::DeviceIdentifier::useFixed("ANOTHER-DEVICE");
    EXPECT_EQ(AppHelper::getLMSUDIDForAppName(appKey()), "ANOTHER-DEVICE") << "every lookup takes the same path";

    lumora::DeviceIdentifier::useNone();
    EXPECT_EQ(AppHelper::getLMSUDIDForAppName(appKey()), "");
}

// The signature is checked by the stand-in's own digest of the record's fields.
TEST_F(StatsTest, TheDeviceRecordCarriesEveryKeyAndASignatureOverItsOwnTime)
{
    RADOzozu::bindUserIdentifier("10086");
    json sent = AppLauchInfoCollection::dictionaryOf(RADOzozu::getDeviceInfo(identity()));

    for (const char* key : kCommonKeys)
        EXPECT_TRUE(sent.contains(key)) << key;
    // The key loop covers ten names only; the exact size also catches a field that was added or
    // dropped elsewhere in the record.
    EXPECT_EQ(sent.size(), 30u);
    for (auto& [key, value] : sent.items())
        EXPECT_TRUE(value.is_string()) << key;
    // In the JSON, appkey holds the signature and not the plain key. It is computed again from the
    // sent fields, so a time taken separately for the digest would show up as a mismatch.
    EXPECT_EQ(sent["appkey"], lumora::StatisticsHost::signatureOf(sent, constants()));
    EXPECT_NE(sent["appkey"], appKey());
    EXPECT_TRUE(std::regex_match(sent["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(sent["deviceid"], kDeviceId);
    EXPECT_EQ(sent["productid"], "1");
    EXPECT_EQ(sent["platformid"], "3");
    EXPECT_EQ(sent["imei"], "");
    EXPECT_EQ(sent["imsi"], "");
    EXPECT_EQ(sent["version"], lumora::Bundle::shortVersionString());
    EXPECT_EQ(sent["resolution"], "640x1136");
    EXPECT_EQ(sent["userid"], "10086");
    EXPECT_EQ(sent["mccmnc"], "") << "no carrier";
    EXPECT_EQ(sent["cellid"], "");
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(sent["devicename"], names.machine);
    EXPECT_TRUE(sent["network"] == "WIFI" || sent["network"] == "2G/3G");
    for (const char* key : {"ismobiledevice", "havewifi", "havebt", "phonetype", "havegps", "havegravity"})
        EXPECT_EQ(sent[key], "1") << key << " is always \"1\", whatever the network";

    // The two carrier codes are joined as text, "460" and "00" giving "46000"; as numbers the
    // zeros of the second would be lost.
    DeviceHelper::setCarrier(DeviceHelper::Carrier{"460", "00"});
    EXPECT_EQ(AppLauchInfoCollection::dictionaryOf(RADOzozu::getDeviceInfo(identity()))["mccmnc"], "46000");
}

TEST_F(StatsTest, OnlyThePageVisitLeavesOutTheSystemVersion)
{
    Event event;
    ActivityLog visit;
    ErrorLog error;
    // The list type is spelled out because the three pointers have different types, and a plain
    // braced list could not deduce a common one.
    for (CommonData* record : std::initializer_list<CommonData*>{&event, &visit, &error})
        RADOzozu::configureCommonData(*record, identity());
    EXPECT_TRUE(UserEventInfoCollection::dictionaryOf(event).contains("osversion"));
    EXPECT_TRUE(AppExpectionErrorInfoCollection::dictionaryOf(error).contains("osversion"));
    json page = UserBrowseHistroyInfoCollection::dictionaryOf(visit);
    EXPECT_FALSE(page.contains("osversion"));
    EXPECT_EQ(page.size(), 12u);
    EXPECT_EQ(page["duration"], "") << "unset texts go as empty strings";
}

TEST(EventJson, CountsAndValuesAreNumbersInTheirShortestForm)
{
    // The numbers must be written from the float, without a trailing ".0". Widened to double, 0.1f
    // would print as 0.10000000149011612, and 1000 kept as a floating value would print as 1000.0.
    struct Case {
        float value;
        const char* written;
    } cases[] = {{1000.0f, "1000"}, {500.0f, "500"}, {0.1f, "0.1"}, {12.5f, "12.5"}, {0.0f, "0"}};
    for (const auto& c : cases) {
        Event event;
        event.acc = 1;
        event.statistics = c.value;
        json sent = UserEventInfoCollection::dictionaryOf(event);
        EXPECT_EQ(sent["statistics"].dump(), c.written);
        EXPECT_EQ(sent["acc"].dump(), "1");
    }
}

TEST(RecordArchive, EveryFieldSurvivesAndDamagedEntriesAreSkipped)
{
    ClientData device;
    device.productid = "1";
    device.osversion = "7.0";
    device.havewifi = true;
    device.havegravity = true;
    device.mccmnc = "46000";
    Event event;
    event.eventidentifier = "liveroom_gift";
    event.acc = 3;
    event.statistics = 12.5f;
    event.time = "2026-12-13 10:00:00";

    // Only the first of the three entries is a record. The text and the number are dropped one by
    // one, without losing the valid entry beside them.
    json archived = json::array({RecordArchive::archive(device), "not a record", 7});
    auto devices = RecordArchive::restore<ClientData>(archived);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].productid, "1");
    EXPECT_EQ(devices[0].osversion, "7.0");
    EXPECT_TRUE(devices[0].havewifi);
    EXPECT_TRUE(devices[0].havegravity);
    EXPECT_FALSE(devices[0].havebt);
    EXPECT_EQ(devices[0].mccmnc, "46000");
    // The archive keeps unset apart from empty, whereas the posted JSON writes an unset text as an
    // empty string.
    EXPECT_FALSE(devices[0].userid) << "unset stays unset";

    auto events = RecordArchive::restore<Event>(json::array({RecordArchive::archive(event)}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventidentifier, "liveroom_gift");
    EXPECT_EQ(events[0].acc, 3u);
    EXPECT_FLOAT_EQ(events[0].statistics, 12.5f);
    EXPECT_EQ(events[0].time, "2026-12-13 10:00:00");

    // A stored value that is not even an array restores to no records.
    EXPECT_TRUE(RecordArchive::restore<ErrorLog>(json("garbage")).empty());
}
