/*
 * Reads numbers and truth values from the front of a text, and writes numbers back as text. The
 * readers skip white space, take an optional sign and stop at the first character that does not
 * fit, without reporting an error. Both integer widths share one template, and the float reader
 * narrows what the double reader returns. Nothing here keeps state between calls.
 */
#include "platform/foundation/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumora {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

template <class Int>
Int readInteger(std::string_view text)
{
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulate negatively: the most negative value has no positive twin.
    constexpr Int lowest = std::numeric_limits<Int>::min();
    Int value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        Int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. For a 32-bit int at
        // -214748364, digit 8 has the bound -214748364 and passes, giving -2147483648; digit 9 has
        // the bound -214748363 and saturates.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? lowest : std::numeric_limits<Int>::max();
    if (negative)
        return value;
    // "2147483648" without a minus arrives here as the lowest int, whose negation would overflow,
    // so it becomes 2147483647.
    return value == lowest ? std::numeric_limits<Int>::max() : -value;
}

} // namespace

int intValue(std::string_view text) { return readInteger<int>(text); }
long long integerValue(std::string_view text) { return readInteger<long long>(text); }

double doubleValue(std::string_view text)
{
    size_t start = skipSpace(text), i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    // A lone sign or point is no number, while ".5" and "5." both count as one.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        // The exponent belongs to the number only when a digit follows, so "2em" reads as 2.
        if (e < text.size() && isDigit(text[e])) {
            for (i = e; i < text.size() && isDigit(text[i]);)
                ++i;
        }
    }
    // from_chars does not take a leading '+'.
    if (text[start] == '+')
        ++start;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value);
    if (error == std::errc::result_out_of_range) {
        bool negative = text[start] == '-';
        // Too large a magnitude is infinite, too small is zero, as strtod gives them.
        size_t exponent = text.find_first_of("eE", start);
        bool tiny = exponent < i && text.find('-', exponent) < i;
        return tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return error == std::errc() ? value : 0;
}

float floatValue(std::string_view text) { return static_cast<float>(doubleValue(text)); }

bool boolValue(std::string_view text)
{
    size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Zeros are passed over so that "007" is true; "000" runs off the end and is false, and "0.5"
    // stops at the point and is false too.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string decimalText(long long number) { return std::to_string(number); }

std::string decimalText(double number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    // Below 1e15 the cast to long long is exact, so 3.0 gives "3" and negative zero gives "0".
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, end);
}

} // namespace lumora
