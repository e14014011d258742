/*
 * Writes and reads dates by a pattern of letters, in the local time zone. Both directions split
 * the pattern with tokenize and walk its tokens, so they agree on what is a field and what is
 * literal text. formatDate breaks the time point into calendar fields and pads them; parseDate
 * collects the fields and lets mktime turn them back into a time point. Text that does not match
 * the pattern to its last character gives nothing.
 */
#include "platform/foundation/DateFormat.h"

#include <ctime>
#include <vector>

namespace lumora {
namespace {

// A run of one pattern letter (a field), or literal text.
struct Token {
    char field = 0; // 0: literal
    int count = 0;
    std::string literal;
};

bool isFieldLetter(char c) { return std::string_view("yMdHhmsSa").find(c) != std::string_view::npos; }

// "dd.MM 'at' H" becomes d×2, ".", M×2, " at ", H×1: quoted and plain text next to each other
// merge into one literal. A quote left open runs to the end of the pattern.
std::vector<Token> tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    // Gives the literal to append to, starting a new token when the last one is a field or there
    // is none.
    auto literal = [&]() -> std::string& {
        if (tokens.empty() || tokens.back().field)
            tokens.push_back({});
        return tokens.back().literal;
    };
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            size_t close = pattern.find('\'', i + 1);
            if (close == i + 1)
                literal() += '\''; // '' is a quote
            else
                literal() += pattern.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
            i = close == std::string_view::npos ? pattern.size() : close + 1;
        } else if (isFieldLetter(c)) {
            size_t end = pattern.find_first_not_of(c, i);
            end = end == std::string_view::npos ? pattern.size() : end;
            tokens.push_back({c, static_cast<int>(end - i), {}});
            i = end;
        } else {
            literal() += c;
            ++i;
        }
    }
    return tokens;
}

// The width is a minimum: 7 in width 2 gives "07", and 2026 in width 2 stays "2026".
std::string padded(long value, int width)
{
    std::string digits = std::to_string(value);
    return digits.size() < static_cast<size_t>(width) ? std::string(width - digits.size(), '0') + digits : digits;
}

} // namespace

std::string formatDate(std::chrono::system_clock::time_point date, std::string_view pattern)
{
    // Whole seconds and the milliseconds past them, in integers: any time point the clock can
    // hold is written, even one whose seconds would overflow back in the clock's own unit.
    const auto ticks = date.time_since_epoch();
    const auto perSecond = std::chrono::system_clock::duration(std::chrono::seconds(1)).count();
    auto wholeSeconds = ticks.count() / perSecond;
    auto past = ticks.count() % perSecond;
    // Division rounds toward zero, so times before 1970 need a step down: -1.5 s splits into -1
    // and -0.5, which becomes -2 and +0.5, hence 500 ms.
    if (past < 0) {
        past += perSecond;
        --wholeSeconds;
    }
    const long millis = static_cast<long>(past * 1000 / perSecond);
    std::time_t time = static_cast<std::time_t>(wholeSeconds);
    std::tm local{};
    localtime_r(&time, &local);

    std::string text;
    for (const auto& token : tokenize(pattern)) {
        int n = token.count;
        switch (token.field) {
        case 0: text += token.literal; break;
        // Only "yy" cuts the year, 2026 to "26"; other counts give it whole, padded to at least
        // that width.
        case 'y': text += n == 2 ? padded((local.tm_year + 1900) % 100, 2) : padded(local.tm_year + 1900, n); break;
        case 'M': text += padded(local.tm_mon + 1, n); break;
        case 'd': text += padded(local.tm_mday, n); break;
        case 'H': text += padded(local.tm_hour, n); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'h': text += padded(local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, n); break;
        case 'm': text += padded(local.tm_min, n); break;
        case 's': text += padded(local.tm_sec, n); break;
        // Digits of a fraction, cut and not rounded: 45 ms is "045", so "SS" gives "04" and
        // "SSSSS" gives "04500".
        case 'S': text += padded(millis, 3).substr(0, n) + std::string(n > 3 ? n - 3 : 0, '0'); break;
        case 'a': text += local.tm_hour < 12 ? "AM" : "PM"; break;
        }
    }
    return text;
}

std::optional<std::chrono::system_clock::time_point> parseDate(std::string_view text, std::string_view pattern)
{
    std::tm local{};
    // Fields the pattern lacks keep these values, so "HH:mm" gives a time on 1 January 1970.
    local.tm_mday = 1;
    local.tm_year = 70;
    long millis = 0;
    // -1 until an "a" field is read, then 0 for AM and 1 for PM.
    int pm = -1;
    size_t at = 0;
    // Reads up to maxDigits digits from `at` and fails when there is none. `at` moves only over
    // characters that matched, so it stays within the text and substr(at) below cannot throw.
    auto number = [&](int maxDigits, long& value) {
        size_t start = at;
        value = 0;
        while (at < text.size() && at - start < static_cast<size_t>(maxDigits) && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + (text[at++] - '0');
        return at > start;
    };
    for (const auto& token : tokenize(pattern)) {
        long value = 0;
        int n = token.count;
        switch (token.field) {
        case 0:
            if (text.substr(at, token.literal.size()) != token.literal)
                return std::nullopt;
            at += token.literal.size();
            continue;
        case 'a':
            if (text.substr(at, 2) != "AM" && text.substr(at, 2) != "PM")
                return std::nullopt;
            pm = text[at] == 'P';
            at += 2;
            continue;
        case 'S': {
            size_t start = at;
            if (!number(n, value))
                return std::nullopt;
            // Scales the fraction to milliseconds: "5" becomes 500, and "123456" read by six
            // letters becomes 123.
            for (size_t digits = at - start; digits < 3; ++digits)
                value *= 10;
            for (size_t digits = at - start; digits > 3; --digits)
                value /= 10;
            millis = value;
            continue;
        }
        default:
            // A single letter still reads two digits, so "H" takes "23"; fewer digits than letters
            // are accepted as well.
            if (!number(token.field == 'y' ? (n == 2 ? 2 : 4) : std::max(n, 2), value))
                return std::nullopt;
        }
        switch (token.field) {
        // A two-digit year falls in 2000 to 2099: "85" is 2085.
        case 'y': local.tm_year = static_cast<int>((n == 2 ? 2000 + value : value) - 1900); break;
        case 'M': local.tm_mon = static_cast<int>(value - 1); break;
        case 'd': local.tm_mday = static_cast<int>(value); break;
        case 'H': local.tm_hour = static_cast<int>(value); break;
        // 12 turns into 0, so that 12 AM is hour 0 and 12 PM, with the 12 added below, is hour 12.
        case 'h': local.tm_hour = static_cast<int>(value % 12); break;
        case 'm': local.tm_min = static_cast<int>(value); break;
        case 's': local.tm_sec = static_cast<int>(value); break;
        }
    }
    if (at != text.size())
        return std::nullopt;
    // Added after the loop because "a" may stand before the hour in the pattern. With a 24-hour
    // field, "13 PM" becomes 25 and is refused by the comparison below.
    if (pm == 1)
        local.tm_hour += 12;
    // mktime normalises out-of-range fields; a date that moved was not a real one.
    std::tm wanted = local;
    // Lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    if (time == -1)
        return std::nullopt;
    // 31 February 2026 comes back from mktime as 3 March, so month and day differ and the text is
    // refused.
    if (local.tm_year != wanted.tm_year || local.tm_mon != wanted.tm_mon || local.tm_mday != wanted.tm_mday ||
        local.tm_hour != wanted.tm_hour || local.tm_min != wanted.tm_min || local.tm_sec != wanted.tm_sec)
        return std::nullopt;
    // mktime works in whole seconds, so the milliseconds are added last.
    return std::chrono::system_clock::from_time_t(time) + std::chrono::milliseconds(millis);
}

} // namespace lumora
