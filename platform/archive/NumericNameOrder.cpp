/*
 * Lists a folder's regular files with the digit runs in their names ordered by value, so "p2"
 * comes before "p10". The comparison works on the digits as text and never converts them, so a run
 * of any length fits.
 */
#include "platform/archive/NumericNameOrder.h"

#include <algorithm>
#include <system_error>

namespace lumora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at the start of `text`, without its leading zeros; `text` moves past it.
std::string_view takeNumber(std::string_view& text)
{
    size_t end = 0;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    std::string_view run = text.substr(0, end);
    text.remove_prefix(end);
    size_t significant = run.find_first_not_of('0');
    // A run of zeros alone becomes empty and so sorts before every other number.
    return significant == std::string_view::npos ? std::string_view() : run.substr(significant);
}

// <0, 0 or >0 as a sorts before, with or after b, numbers read as numbers.
int compareNumerically(std::string_view a, std::string_view b)
{
    while (!a.empty() && !b.empty()) {
        if (isDigit(a.front()) && isDigit(b.front())) {
            std::string_view x = takeNumber(a);
            std::string_view y = takeNumber(b);
            // Without leading zeros the longer number is the larger: 9 against 10 is settled by
            // length. Equal lengths compare digit by digit.
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (int order = x.compare(y); order != 0) {
                return order;
            }
            continue;
        }
        // Unsigned values put bytes above 127 after ASCII, whether or not char is signed.
        auto x = static_cast<unsigned char>(a.front());
        auto y = static_cast<unsigned char>(b.front());
        if (x != y) {
            return x < y ? -1 : 1;
        }
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

} // namespace

bool numericNameLess(std::string_view a, std::string_view b)
{
    int order = compareNumerically(a, b);
    // "a01" and "a1" tie as numbers; plain comparison then puts "a01" first, so the result does
    // not depend on the folder's own order.
    return order != 0 ? order < 0 : a < b;
}

std::optional<std::vector<std::string>> filesInNumericOrder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code lets an entry whose type cannot be read be skipped without ending
        // the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            names.push_back(it->path().filename().string());
        }
    }
    // A listing that broke off gives nothing rather than part of the names; an empty folder gives
    // an empty list.
    if (ec) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end(), numericNameLess);
    return names;
}

} // namespace lumora
