#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The records the statistics agent fills and posts. Text fields that were never set are
// absent (nothing), which the posts send as "" and the archive leaves out.
struct CommonData {
    virtual ~CommonData() = default;
    std::optional<std::string> productid, deviceid, imei, imsi, time, appkey, channelid, platformid, version,
        osversion;
};

// The device record, sent at start and at every return to the foreground.
struct ClientData : CommonData {
    std::optional<std::string> cellid;
    bool ismobiledevice = false;
    bool havewifi = false;
    std::optional<std::string> userid, resolution, lac, network, clientip;
    bool havebt = false;
    std::optional<std::string> phonetype;
    bool havegps = false;
    std::optional<std::string> modulename, wifimac, devicename, longitude, latitude, mccmnc, language;
    bool havegravity = false;
    std::optional<std::string> phonenumber;
};

// A counted event with a value, such as the coins of a paid action.
struct Event : CommonData {
    uint32_t acc = 0;
    std::optional<std::string> eventname, eventidentifier;
    float statistics = 0;
};

// A timed page visit.
struct ActivityLog : CommonData {
    std::optional<std::string> duration, path, jump;
};

// An error, or a crash, on a page.
struct ErrorLog : CommonData {
    std::optional<std::string> activity, stacktrace;
};

// What a post gives back instead of an error: status 0 is success, -9 a missing response,
// -10 a record that could not be written as JSON.
struct CommonReturn {
    int32_t status = 0;
    std::optional<std::string> code;
};

// The update check's answer: a newer version, when `version` holds a text.
struct CheckUpdateReturn : CommonReturn {
    std::optional<std::string> description;
    std::optional<std::string> time;    // publication date
    std::optional<std::string> fileurl; // the update link
    std::optional<std::string> forceUpdate;
    std::optional<std::string> version;

    bool hasNewVersion() const { return version && !version->empty(); }
    // Only an exact "0" makes the update optional; a missing member forces it.
    bool isOptional() const { return forceUpdate && *forceUpdate == "0"; }
};
