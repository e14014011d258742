/*
 * Reads "name=value" lines into one table of settings and hands out single values by name. The
 * table is filled from the bundle's config file on first use; load and apply lay further lines
 * over it, and reload rebuilds it from the bundle alone. Every line is checked against kKeys
 * before it is stored. One mutex guards the table, and changes are made on a separate copy that
 * replaces it only when the whole text was accepted.
 */
#include "service/ClientConfig.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// The shape a value must have: Root ends in a slash so that a path can be appended, Hex takes
// lowercase digits only, and Number must be finite and fill the whole value.
enum class Form { Any, Root, Hex, Number };

struct Key {
    std::string_view name;
    size_t length; // 0: any length
    Form form;
};

// A name missing from this table makes the whole text fail as an unknown key, so a new setting
// needs an entry here as well as its getter. Lengths count bytes, not characters.
constexpr Key kKeys[] = {
    {"webRoot", 0, Form::Root},
    {"imageHost", 0, Form::Any},
    {"paymentHost", 0, Form::Root},
    {"statisticsHost", 0, Form::Any},
    {"updateCheckHost", 0, Form::Any},
    {"versionLookupUrl", 0, Form::Any},
    {"surveyWebRoot", 0, Form::Root},
    {"surveyId", 48, Form::Any},
    {"songSearchHost", 0, Form::Any},
    {"platformLoginConstant", 17, Form::Any},
    {"orderConstant", 13, Form::Any},
    {"orderTimeFactor", 0, Form::Number},
    {"statisticsAppKey", 32, Form::Hex},
    {"statisticsSignConstant", 5, Form::Any},
    {"analyticsAppKey", 24, Form::Hex},
    {"weChatAppId", 18, Form::Any},
    {"qqAppId", 0, Form::Any},
    {"weiboAppKey", 0, Form::Any},
    {"weiboAppSecret", 0, Form::Any},
    {"passwordCipherKey", 20, Form::Any},
    {"appStoreId", 0, Form::Any},
    {"productIdPrefix", 0, Form::Any},
};

using Values = std::map<std::string, std::string, std::less<>>;

std::mutex g_mutex;
// Being empty means the bundle has not been read yet, which differs from a table that was read and
// holds no values.
std::optional<Values> g_values; // guarded by g_mutex; read from the bundle on first use

lumora::Error configError(std::string message)
{
    return lumora::Error{"lumora.config", 1, {{"description", std::move(message)}}};
}

std::string_view trimmed(std::string_view s)
{
    // Dropping the carriage return lets files with Windows line ends read the same as others.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool hasForm(std::string_view value, Form form)
{
    switch (form) {
    case Form::Any:
        return true;
    case Form::Root:
        return !value.empty() && value.back() == '/';
    case Form::Hex:
        // An empty value passes this test; the fixed lengths of the Hex keys are what reject it.
        return value.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    case Form::Number: {
        double number = 0;
        auto result = std::from_chars(value.data(), value.data() + value.size(), number);
        // The end pointer must reach the end of the value, so "1.5x" is refused although 1.5 was
        // parsed; isfinite refuses "inf" and "nan".
        return result.ec == std::errc() && result.ptr == value.data() + value.size() && std::isfinite(number);
    }
    }
    return false;
}

// Stores each line as it is accepted and stops at the first bad one, so earlier lines stay in
// `values` after an error. Callers that must keep the old table pass a copy.
std::optional<lumora::Error> applyTo(Values& values, std::string_view text)
{
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline leaves nothing over, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        std::string where = "config line " + std::to_string(lineNumber) + ": ";
        // Only the first equals sign splits the line, so a value may contain more: "a=b=c" is read
        // as name "a" and value "b=c".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return configError(where + "no \"=\"");
        std::string_view name = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        const Key* key = nullptr;
        for (const Key& k : kKeys)
            if (k.name == name)
                key = &k;
        if (!key)
            return configError(where + "unknown key \"" + std::string(name) + "\"");
        if ((key->length && value.size() != key->length) || !hasForm(value, key->form))
            return configError(where + "\"" + std::string(name) + "\" has a value of the wrong form");
        // When a name occurs twice, the later line wins; this is also how load and apply override
        // the bundle.
        values[std::string(name)] = std::string(value);
    }
    return std::nullopt;
}

std::optional<lumora::Error> loadInto(Values& values, const std::filesystem::path& file)
{
    auto bytes = lumora::readWholeFile(file);
    if (!bytes)
        return configError("cannot read " + file.string());
    return applyTo(values, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Callers hold g_mutex.
Values& valuesInUse()
{
    if (!g_values) {
        // Filled before the read, so a bundle file that fails is logged once and not tried again
        // by each getter. Lines accepted before the failure stay in use.
        g_values.emplace();
        if (auto error = loadInto(*g_values, lumora::AppFolders::bundle() / "config"))
            lumora::Log::write("ClientConfig: " + error->description());
    }
    return *g_values;
}

// Returns a copy, since the table may be replaced as soon as the lock is released. A name that was
// not set gives an empty text.
std::string value(std::string_view name)
{
    std::lock_guard lock(g_mutex);
    const Values& values = valuesInUse();
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

} // namespace

std::string ClientConfig::webRoot() { return value("webRoot"); }
std::string ClientConfig::imageHost() { return value("imageHost"); }
std::string ClientConfig::paymentHost() { return value("paymentHost"); }
std::string ClientConfig::statisticsHost() { return value("statisticsHost"); }
std::string ClientConfig::updateCheckHost() { return value("updateCheckHost"); }
std::string ClientConfig::versionLookupUrl() { return value("versionLookupUrl"); }
std::string ClientConfig::surveyWebRoot() { return value("surveyWebRoot"); }
std::string ClientConfig::surveyId() { return value("surveyId"); }
std::string ClientConfig::songSearchHost() { return value("songSearchHost"); }
std::string ClientConfig::platformLoginConstant() { return value("platformLoginConstant"); }
std::string ClientConfig::orderConstant() { return value("orderConstant"); }
std::string ClientConfig::statisticsAppKey() { return value("statisticsAppKey"); }
std::string ClientConfig::statisticsSignConstant() { return value("statisticsSignConstant"); }
std::string ClientConfig::analyticsAppKey() { return value("analyticsAppKey"); }
std::string ClientConfig::weChatAppId() { return value("weChatAppId"); }
std::string ClientConfig::qqAppId() { return value("qqAppId"); }
std::string ClientConfig::weiboAppKey() { return value("weiboAppKey"); }
std::string ClientConfig::weiboAppSecret() { return value("weiboAppSecret"); }
std::string ClientConfig::passwordCipherKey() { return value("passwordCipherKey"); }
std::string ClientConfig::appStoreId() { return value("appStoreId"); }
std::string ClientConfig::productIdPrefix() { return value("productIdPrefix"); }

double ClientConfig::orderTimeFactor()
{
    std::string text = value("orderTimeFactor");
    double factor = 0;
    // from_chars leaves the factor untouched when there is nothing to parse, so an unset key gives
    // 0. A stored value has already passed the Number check.
    std::from_chars(text.data(), text.data() + text.size(), factor);
    return factor;
}

std::optional<lumora::Error> ClientConfig::load(const std::filesystem::path& file)
{
    std::lock_guard lock(g_mutex);
    // The copy starts from the values in use, reading the bundle first if need be, so keys the
    // file does not name keep their values. An error leaves the table as it was.
    Values values = valuesInUse();
    if (auto error = loadInto(values, file))
        return error;
    *g_values = std::move(values);
    return std::nullopt;
}

std::optional<lumora::Error> ClientConfig::apply(std::string_view text)
{
    std::lock_guard lock(g_mutex);
    Values values = valuesInUse();
    if (auto error = applyTo(values, text))
        return error;
    *g_values = std::move(values);
    return std::nullopt;
}

std::optional<lumora::Error> ClientConfig::reload()
{
    std::lock_guard lock(g_mutex);
    // Starts empty rather than from the current table, so whatever load or apply had added is gone
    // afterwards. If the bundle cannot be read or has a bad line, the old table stays.
    Values values;
    if (auto error = loadInto(values, lumora::AppFolders::bundle() / "config"))
        return error;
    g_values = std::move(values);
    return std::nullopt;
}
