/*
 * Keeps one HTTP client for each web root that was configured when a caller asked, each sending
 * the JSON Accept header.
 */
#include "service/LumoraAppHttpClient.h"

#include "service/ClientConfig.h"

#include <map>
#include <memory>
#include <mutex>

LumoraAppHttpClient& LumoraAppHttpClient::sharedClient()
{
    static std::mutex mutex;
    static auto* clients = new std::map<std::string, std::unique_ptr<LumoraAppHttpClient>>; // never destroyed
    std::lock_guard lock(mutex);
    std::string webRoot = ClientConfig::webRoot();
    // A root not asked for before gets a null entry here, filled just below.
    auto& client = (*clients)[webRoot];
    if (!client)
        client = std::make_unique<LumoraAppHttpClient>(webRoot);
    return *client;
}

LumoraAppHttpClient::LumoraAppHttpClient(std::string baseURL) : lumora::HttpClient(std::move(baseURL))
{
    setDefaultHeader("Accept", "application/json");
}
