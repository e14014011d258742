/*
 * Loads canned JSON replies from a folder and picks the one that fits a request's arguments.
 * `load` turns a method name into a parsed file, `replyForArgs` chooses the reply inside such a
 * value, and `insertMarks` rewrites the texts of a value in place. Nothing is cached, so an edited
 * file takes effect on the next `load`.
 */
#include "tools/standin/FixtureReplies.h"

#include "platform/foundation/Files.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace lumora {
namespace {

// Arguments that `wanted` does not name are ignored, so an empty object matches everything. Types
// count: "1" does not equal 1.
bool argsMatch(const nlohmann::json& wanted, const nlohmann::json& args)
{
    if (!wanted.is_object())
        return false;
    for (const auto& [name, value] : wanted.items()) {
        auto it = args.find(name);
        if (it == args.end() || *it != value)
            return false;
    }
    return true;
}

} // namespace

FixtureReplies::FixtureReplies(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::optional<nlohmann::json> FixtureReplies::load(const std::string& mtd) const
{
    if (!isMethodName(mtd))
        return std::nullopt;
    auto text = readFile(mtd + ".json");
    if (!text)
        return std::nullopt;
    // With exceptions switched off, a syntax error comes back as a discarded value.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<std::string> FixtureReplies::readFile(const std::string& name) const
{
    auto bytes = readWholeFile(m_folder / name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// A word is counted at its first character: "a.b.c" gives 3, while "a..b" fails at the second dot
// and "a.b." ends outside a word.
bool FixtureReplies::isMethodName(const std::string& mtd)
{
    int words = 0;
    bool inWord = false;
    for (char c : mtd) {
        if (c == '.') {
            if (!inWord)
                return false;
            inWord = false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            if (!inWord)
                ++words;
            inWord = true;
        } else {
            return false;
        }
    }
    return inWord && words == 3;
}

std::optional<nlohmann::json> replyForArgs(const nlohmann::json& fixture, const nlohmann::json& args)
{
    auto cases = fixture.find("cases");
    if (!fixture.is_object() || cases == fixture.end())
        return fixture;
    if (!cases->is_array())
        return std::nullopt;
    // The first match wins, so a case without "args" hides those after it.
    for (const auto& entry : *cases) {
        if (!entry.is_object() || !entry.contains("reply"))
            continue;
        auto wanted = entry.find("args");
        if (wanted == entry.end() || argsMatch(*wanted, args))
            return entry["reply"];
    }
    return std::nullopt;
}

void insertMarks(nlohmann::json& value, const FixtureMarks& marks)
{
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        // The search resumes behind the inserted text, so a replacement that holds its own mark
        // cannot loop forever.
        for (const auto& [mark, replacement] : marks)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + replacement.size()))
                text.replace(at, mark.size(), replacement);
    } else if (value.is_structured()) {
        for (auto& child : value)
            insertMarks(child, marks);
    }
}

} // namespace lumora
