#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumora {

// The user defaults: typed values by key, kept in memory and persisted as a property list
// under the app home's Library/Preferences. Changes are written by synchronize() and soon
// after they are made (on a later turn of the main loop).
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    // Nothing when the key is missing: a missing key is told apart from a stored NO or 0.
    std::optional<nlohmann::json> objectForKey(const std::string& key) const;
    // A stored text, or a stored number or bool as decimal text.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers, booleans and texts read as numbers; anything else (and missing) gives 0 / NO.
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    // Storing null removes the key. A value that nests too deep to be written and read back
    // (deeper than kMostNesting - 1 levels, under the file's root) is refused with a log line.
    void setObject(const nlohmann::json& value, const std::string& key);
    void setInteger(long long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setFloat(float value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Writes pending changes now; false when the file could not be written: they stay pending,
    // the user is told and they are written again soon (WriteRetry).
    bool synchronize();

    std::filesystem::path path() const;

private:
    UserDefaults();
    struct State;
    // Loads the file of the current home when the home has changed.
    State& state() const;
    void changed();
    bool save();

    mutable std::mutex m_mutex;
    std::unique_ptr<State> m_state;
};

} // namespace lumora
