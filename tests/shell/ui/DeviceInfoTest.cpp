/*
 * Checks small device helpers: screen classes and old models, the network address and device name,
 * dates, rounded pictures and the local reminder. Answers that depend on hardware can be tested
 * because the facts, such as a version text, a model name or a list of interfaces, are passed in
 * as arguments. The reminder manager is a shared instance, so its test clears it before leaving.
 */
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/LocalNotificationManage.h"
#include "shell/ui/RoundRectImage.h"
#include "shell/ui/WiFi.h"

#include "platform/foundation/DateFormat.h"
#include "tests/shell/ui/TestImages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

TEST(DeviceInfo, ScreenClassesFollowScaleAndPixelHeight)
{
    // Heights are in points, and scale times height gives the pixels: on a phone 480 is class 1, 2
    // x 480 = 960 is class 2 and 2 x 568 = 1136 is class 3. A scale of 0 counts as 1. Without the
    // phone flag, 1024 and 2048 pixels give 4 and 5. A height that does not suit the kind of
    // device, or an unknown product such as 3 x 568 = 1704, gives 0.
    struct Case {
        bool phone;
        double scale, height;
        int screenClass;
    } cases[] = {
        {true, 1, 480, 1}, {true, 2, 480, 2}, {true, 2, 568, 3}, {true, 0, 480, 1},
        {false, 1, 1024, 4}, {false, 2, 1024, 5}, {true, 1, 1024, 0}, {false, 2, 568, 0}, {true, 3, 568, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInfo::screenClass(c.phone, c.scale, c.height), c.screenClass) << c.scale << " " << c.height;
    EXPECT_TRUE(DeviceInfo::isIphone5Device()); // the stand-in screen is the 4-inch one
}

TEST(DeviceInfo, SystemVersionAndOldModels)
{
    EXPECT_EQ(DeviceInfo::majorVersion("7.0.4"), 7);
    EXPECT_EQ(DeviceInfo::majorVersion("6.1.3"), 6);
    EXPECT_EQ(DeviceInfo::majorVersion("10"), 10);
    // A text without a leading number gives 0 instead of failing.
    EXPECT_EQ(DeviceInfo::majorVersion(""), 0);
    EXPECT_TRUE(DeviceInfo::isIOS7System());

    EXPECT_TRUE(DeviceInfo::isLowModel("iPhone 3GS"));
    EXPECT_TRUE(DeviceInfo::isLowModel("iPod touch 4G (A1367)"));
    EXPECT_FALSE(DeviceInfo::isLowModel("iPhone 4S"));
    // The family name alone is not enough to count as an old model.
    EXPECT_FALSE(DeviceInfo::isLowModel("iPhone"));
    EXPECT_FALSE(DeviceInfo::isLowDevice());
}

TEST(WiFi, AddressComesFromTheNamedNonLoopbackInterface)
{
    sockaddr_in loopback{}, lan{}, other{};
    loopback.sin_family = lan.sin_family = other.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &loopback.sin_addr);
    inet_pton(AF_INET, "192.0.2.7", &lan.sin_addr);
    inet_pton(AF_INET, "198.51.100.1", &other.sin_addr);
    // ifa_name points to writable characters, so the names need arrays; a string literal would not
    // convert.
    char en0[] = "en0", eth0[] = "eth0";
    // The list is built from its tail, because each entry needs the address of the next one. In
    // reading order it is en0 as loopback, eth0, then en0 with the wanted address.
    ifaddrs third{};
    third.ifa_name = en0;
    third.ifa_addr = reinterpret_cast<sockaddr*>(&lan);
    ifaddrs second{};
    second.ifa_next = &third;
    second.ifa_name = eth0;
    second.ifa_addr = reinterpret_cast<sockaddr*>(&other);
    ifaddrs first{};
    first.ifa_next = &second;
    first.ifa_name = en0;
    first.ifa_flags = IFF_LOOPBACK;
    first.ifa_addr = reinterpret_cast<sockaddr*>(&loopback);

    // The first entry has the right name but the loopback flag, and the second has the wrong name,
    // so the search must go on to the third.
    EXPECT_EQ(WiFi::ipv4AddressOf(&first, "en0"), "192.0.2.7");
    EXPECT_EQ(WiFi::ipv4AddressOf(&first, "wlan0"), std::nullopt);
    EXPECT_EQ(WiFi::ipv4AddressOf(nullptr, "en0"), std::nullopt);
    EXPECT_EQ(WiFi::getDeviceSSID(), std::nullopt);
}

TEST(WiFi, DeviceNameAndDates)
{
    // The name is cut at its last dash: a-b-c keeps a-b. A dash in front leaves an empty text,
    // which is different from no dash at all, where there is no answer.
    EXPECT_EQ(WiFi::getDeviceName("a-b-c"), "a-b");
    EXPECT_EQ(WiFi::getDeviceName("-x"), "");
    EXPECT_EQ(WiFi::getDeviceName("plain"), std::nullopt);

    const auto date = WiFi::dateWithFormate("2014-03-05 08:09:10", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(date);
    EXPECT_EQ(lumora::formatDate(*date, "yyyy年MM月dd日 HH:mm:ss"), "2014年03月05日 08:09:10");
    // A text that lacks the time does not fit the pattern and gives no date, rather than midnight
    // of that day.
    EXPECT_EQ(WiFi::dateWithFormate("2014-03-05", "yyyy-MM-dd HH:mm:ss"), std::nullopt);
}

TEST(RoundRectImage, ClipsCornersAtTheScreensScale)
{
    const auto source = solidImage(10, 10, 0xFFFF0000u);
    const auto square = RoundRectImage::createRoundedRectImage(source, {40.7, 20.2}, 0);
    ASSERT_TRUE(square);
    // The size is in points, and its fraction is dropped before scaling: 40.7 becomes 40 and then
    // 80 pixels, where scaling first would give 81.
    EXPECT_EQ(square->pixelWidth(), 80);
    EXPECT_EQ(square->pixelHeight(), 40);
    EXPECT_EQ(square->pixelAt(0, 0), 0xFFFF0000u);

    const auto round = RoundRectImage::createRoundedRectImage(source, {40, 20}, 8);
    ASSERT_TRUE(round);
    // With a radius of 8 the corner pixel lies outside the arc and is fully transparent, while the
    // middle of the 80 x 40 picture keeps its colour.
    EXPECT_EQ(round->pixelAt(0, 0), 0u);
    EXPECT_EQ(round->pixelAt(40, 20), 0xFFFF0000u);

    // A null source still gives a picture of the asked size, with nothing drawn in it.
    const auto empty = RoundRectImage::createRoundedRectImage(nullptr, {4, 4}, 1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->pixelAt(4, 4), 0u);
    // Half a point is cut to a width of 0, and the next width is far too large for a bitmap; both
    // give no picture.
    EXPECT_FALSE(RoundRectImage::createRoundedRectImage(source, {0.5, 10}, 0));
    EXPECT_FALSE(RoundRectImage::createRoundedRectImage(source, {1e12, 10}, 0));
}

} // namespace

namespace {

TEST(LocalNotificationManage, KeepsOnlyTheLatestReminder)
{
    auto& manager = LocalNotificationManage::sharedInstance();
    // A fixed moment, counted from the clock's epoch, keeps the test independent of the current
    // time.
    const auto at = std::chrono::system_clock::time_point(std::chrono::hours(400000));
    EXPECT_TRUE(manager.addOneLocalNotification("第一", "a", at));
    EXPECT_TRUE(manager.addOneLocalNotification("第二", "b", at + std::chrono::hours(1)));
    ASSERT_EQ(manager.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(manager.scheduledLocalNotifications()[0].alertBody, "第二");
    EXPECT_EQ(manager.scheduledLocalNotifications()[0].fireDate, at + std::chrono::hours(1));

    // Adding the second reminder has already dropped "a", so cancelling it must leave "b" alone.
    manager.cancelLocalNotification("a");
    EXPECT_EQ(manager.scheduledLocalNotifications().size(), 1u);
    manager.cancelLocalNotification("b");
    EXPECT_TRUE(manager.scheduledLocalNotifications().empty());
    manager.addOneLocalNotification("第三", "c", at);
    manager.cancelAllNotification();
    EXPECT_TRUE(manager.scheduledLocalNotifications().empty());
}

} // namespace
