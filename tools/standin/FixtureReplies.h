#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

// The canned replies of the service methods: one file "<mtd>.json" per method in a folder.
// A file is either the whole reply envelope or {"cases": [{"args": {...}, "reply": {...}}, ...]},
// where the first case whose "args" all equal the request's arguments answers (a case without
// "args" answers any request). Texts may hold marks such as "${WEB_ROOT}" and "${CHAT_PORT}",
// replaced by the running service's values.
class FixtureReplies {
public:
    explicit FixtureReplies(std::filesystem::path folder);

    // The file of a method, or nothing when the name is no method name, there is no file or
    // the file is not JSON.
    std::optional<nlohmann::json> load(const std::string& mtd) const;
    // A file of the folder as bytes (pictures, catalogues), or nothing.
    std::optional<std::string> readFile(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_folder; }

    // Three dotted words of letters, digits and "_": anything else never names a file.
    static bool isMethodName(const std::string& mtd);

private:
    std::filesystem::path m_folder;
};

// The reply a fixture gives for the arguments, or nothing when no case matches.
std::optional<nlohmann::json> replyForArgs(const nlohmann::json& fixture, const nlohmann::json& args);

// Marks and what replaces them, e.g. {"${WEB_ROOT}", "http://127.0.0.1:8080/"}.
using FixtureMarks = std::vector<std::pair<std::string, std::string>>;

// Replaces every mark in the texts of `value`, at any depth.
void insertMarks(nlohmann::json& value, const FixtureMarks& marks);

} // namespace lumora
