#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/WriteRetry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace lumora {

struct UserDefaults::State {
    std::filesystem::path path;
    nlohmann::json values = nlohmann::json::object();
    bool dirty = false;
};

namespace {

std::filesystem::path preferencesFile() { return AppFolders::home() / "Library/Preferences/lumora.plist"; }

// A name no file has yet for a damaged file: "X.damaged", then "X.damaged.2", "X.damaged.3"...
std::filesystem::path unusedAsideName(const std::filesystem::path& path)
{
    auto aside = path;
    aside += ".damaged";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = path;
        aside += ".damaged." + std::to_string(n);
    }
    return aside;
}

// Loads the stored values; a damaged file is moved aside under a name of its own (kept for
// inspection), not lost.
nlohmann::json load(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return nlohmann::json::object();
    auto values = PropertyList::read(path);
    if (values && values->is_object())
        return *values;
    const auto aside = unusedAsideName(path);
    std::filesystem::rename(path, aside, error);
    Log::write("user defaults file " + path.string() + " is damaged; kept as " + aside.string());
    return nlohmann::json::object();
}

// A stored real as an integer: truncated, saturated at the ends, 0 for not-a-number.
long long truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<long long>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

} // namespace

UserDefaults::UserDefaults() : m_state(std::make_unique<State>()) {}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults* defaults = new UserDefaults; // never destroyed: saves may come late
    return *defaults;
}

UserDefaults::State& UserDefaults::state() const
{
    auto path = preferencesFile();
    if (path != m_state->path) {
        AppFolders::preferences(); // made, or made the user's alone where an older version left it open
        *m_state = State{};
        m_state->path = path;
        m_state->values = load(path);
    }
    return *m_state;
}

std::filesystem::path UserDefaults::path() const
{
    std::lock_guard lock(m_mutex);
    return state().path;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    const auto& values = state().values;
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return *it;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number_float())
        return decimalText(value->get<double>());
    if (value->is_number())
        return value->dump();
    if (value->is_boolean())
        return value->get<bool>() ? "1" : "0"; // a boxed bool's text
    return std::nullopt;
}

long long UserDefaults::integerForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (value->is_string())
        return integerValue(value->get_ref<const std::string&>());
    if (value->is_number_float())
        return truncated(value->get<double>());
    if (value->is_number() || value->is_boolean())
        return value->get<long long>();
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (value->is_string())
        return doubleValue(value->get_ref<const std::string&>());
    if (value->is_number() || value->is_boolean())
        return value->get<double>();
    return 0;
}

float UserDefaults::floatForKey(const std::string& key) const { return static_cast<float>(doubleForKey(key)); }

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return false;
    if (value->is_string())
        return boolValue(value->get_ref<const std::string&>());
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    return false;
}

void UserDefaults::setObject(const nlohmann::json& value, const std::string& key)
{
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    // Under the file's root dictionary the value is one level deeper than it is.
    if (!jsonNestingWithin(value, kMostNesting - 1)) {
        Log::write("user defaults: the value for " + key + " is nested deeper than " +
                   std::to_string(kMostNesting - 1) + " levels; not stored");
        return;
    }
    std::lock_guard lock(m_mutex);
    state().values[key] = value;
    changed();
}

void UserDefaults::setInteger(long long value, const std::string& key) { setObject(value, key); }
void UserDefaults::setDouble(double value, const std::string& key) { setObject(value, key); }
void UserDefaults::setFloat(float value, const std::string& key) { setObject(static_cast<double>(value), key); }
void UserDefaults::setBool(bool value, const std::string& key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (state().values.erase(key))
        changed();
}

void UserDefaults::changed()
{
    auto& current = state();
    current.dirty = true;
    // Every change asks for a save; after the first, the others find nothing dirty.
    RunLoop::main().post([this, path = current.path] {
        std::lock_guard lock(m_mutex);
        if (m_state->path == path) // else the home moved on, and its values with it
            save();
    });
}

bool UserDefaults::save()
{
    auto& current = state();
    if (!current.dirty)
        return true;
    // The values stay in memory, pending, until a write takes: tried again on the loop.
    const bool written = PropertyList::write(current.path, current.values);
    WriteRetry::note(current.path, written, [this, path = current.path] {
        std::lock_guard lock(m_mutex);
        return m_state->path != path || save(); // else the home moved on, and its values with it
    });
    if (written)
        current.dirty = false;
    return written;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    return save();
}

} // namespace lumora
