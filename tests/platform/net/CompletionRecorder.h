#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>

// The owner the tests enqueue their requests under.
inline const void* const kOwner = "owner";

// Keeps what a completion was given and whether it ran on the main thread.
struct CompletionRecorder {
    std::optional<lumora::HttpResult> result;
    nlohmann::json json;
    int calls = 0;
    bool onMainThread = false;

    lumora::HttpClient::Completion completion()
    {
        return [this](const lumora::HttpResult& r) { record(r); };
    }
    lumora::HttpClient::JSONCompletion jsonCompletion()
    {
        return [this](const nlohmann::json& j, const lumora::HttpResult& r) {
            json = j;
            record(r);
        };
    }
    // Serves the main loop until the completion has run (at most 30 s of real time: a 6 MB echo
    // under ThreadSanitizer on a busy machine takes more than 5).
    const lumora::HttpResult& wait()
    {
        static const lumora::HttpResult kNothing;
        EXPECT_TRUE(lumora::RunLoop::main().runUntil([this] { return calls > 0; }, std::chrono::seconds(30)))
            << "no completion";
        return result ? *result : kNothing;
    }

private:
    void record(const lumora::HttpResult& r)
    {
        ++calls;
        onMainThread = lumora::RunLoop::isMainThread();
        result = r;
    }
};
