#pragma once
#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <string>

// The statistics kit's transport: one synchronous form POST of a JSON object.
class network {
public:
    static constexpr std::chrono::milliseconds kTimeout{5000};

    // Posts "<field>=<JSON text>" (the JSON not percent-encoded) to `url` and blocks until the
    // reply, the time-out or a failure. Answers a JSON text: for the field "versionInfo" the
    // reply's body, for any other field {"status":0,"code":"ok"} whatever came back; without a
    // response the -9 text; for a dictionary that cannot be written as JSON the -10 text, sent
    // nowhere. The answer is percent-decoded; "" when it holds a broken escape.
    static std::string SendData(const std::string& url, const nlohmann::json& data, const std::string& dataIndentify);

    static constexpr const char* kNetworkErrorText = R"({"status":-9,"code":"network connection error"})";
    static constexpr const char* kSerializationErrorText = R"({"status":-10,"code":"Json serializaion error."})";
    static constexpr const char* kOkText = R"({"status":0,"code":"ok"})";
};
