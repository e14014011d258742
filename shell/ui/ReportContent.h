#pragma once
#include <optional>
#include <string>

// What a report is about: a user or a photo, by id.
struct ReportTarget {
    enum Kind { User, Photo };
    Kind kind = User;
    std::string id;
};

// The text the question channel receives for a report: "[ios<system> v<version> <model>] ",
// the target ("[被举报用户:<id>] " or "[被举报照片:<id>] ") when known, then the report, all
// cut to `limit` UTF-16 units without splitting a character, so a long report loses its end.
std::string reportContent(const std::string& report, const std::optional<ReportTarget>& target, size_t limit);
