#include "platform/foundation/Keychain.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RetriedPropertyList.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace lumora {
namespace {

std::mutex g_keychainMutex;

std::filesystem::path keychainFile() { return AppFolders::home() / "Library/Keychains/keychain.plist"; }

// Items as {service: {account: password}}: those the disk refused last, else the file's. An
// unreadable file reads as empty but is left in place; a later store would replace it, so stores
// refuse to run over a damaged file.
std::optional<nlohmann::json> load()
{
    auto path = keychainFile();
    if (auto unwritten = RetriedPropertyList::unwritten(path))
        return unwritten;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return nlohmann::json::object();
    auto items = PropertyList::read(path);
    if (items && items->is_object())
        return items;
    Log::write("keychain file " + path.string() + " is damaged");
    return std::nullopt;
}

// A store the disk refuses is told and tried again, unless a later store takes its place.
bool store(const nlohmann::json& items) { return RetriedPropertyList::write(keychainFile(), items); }

bool put(const std::string& password, const std::string& service, const std::string& account, bool replace)
{
    std::lock_guard lock(g_keychainMutex);
    auto items = load();
    if (!items)
        return false;
    auto& entries = (*items)[service];
    if (!entries.is_object())
        entries = nlohmann::json::object();
    if (!replace && entries.contains(account))
        return false;
    entries[account] = password;
    return store(*items);
}

} // namespace

std::optional<std::string> Keychain::password(const std::string& service, const std::string& account)
{
    std::lock_guard lock(g_keychainMutex);
    auto items = load();
    if (!items)
        return std::nullopt;
    auto entries = items->find(service);
    if (entries == items->end() || !entries->is_object())
        return std::nullopt;
    auto item = entries->find(account);
    if (item == entries->end() || !item->is_string())
        return std::nullopt;
    return item->get<std::string>();
}

bool Keychain::addPassword(const std::string& password, const std::string& service, const std::string& account)
{
    return put(password, service, account, false);
}

bool Keychain::setPassword(const std::string& password, const std::string& service, const std::string& account)
{
    return put(password, service, account, true);
}

bool Keychain::deletePassword(const std::string& service, const std::string& account)
{
    std::lock_guard lock(g_keychainMutex);
    auto items = load();
    if (!items)
        return false;
    auto entries = items->find(service);
    if (entries == items->end() || !entries->is_object() || !entries->erase(account))
        return false;
    return store(*items);
}

} // namespace lumora
