/*
 * Splits a form upload into its parts by walking the body from one boundary to the next.
 * parseMultipartBody finds the delimiters and hands the text between two of them to part, which
 * reads the headers with the help of parameter. One malformed part makes the whole body count as
 * no form.
 */
#include "tools/standin/MultipartBody.h"

#include <algorithm>
#include <cctype>

namespace lumora {
namespace MultipartBodyDetail {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The value of `key="..."` (or unquoted) in a header value, "" when absent.
std::string parameter(const std::string& header, const std::string& key)
{
    // The search runs on a lowered copy, but the value is cut from the original, so its case is
    // kept; lowering byte by byte leaves the positions equal.
    const std::string lowered = lower(header);
    size_t at = 0;
    while ((at = lowered.find(key + "=", at)) != std::string::npos) {
        // Without this test, looking for "name" would stop inside "filename=", where the letter
        // before the match is "e".
        const bool starts = at == 0 || lowered[at - 1] == ';' || lowered[at - 1] == ' ';
        at += key.size() + 1;
        if (!starts)
            continue;
        if (at < header.size() && header[at] == '"') {
            const size_t end = header.find('"', at + 1);
            return end == std::string::npos ? std::string() : header.substr(at + 1, end - at - 1);
        }
        const size_t end = header.find(';', at);
        return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return {};
}

// A part: header lines, a blank line, the content.
std::optional<MultipartPart> part(const std::string& text)
{
    const size_t blank = text.find("\r\n\r\n");
    if (blank == std::string::npos)
        return std::nullopt;
    MultipartPart p;
    size_t line = 0;
    while (line < blank) {
        // A line end is found each time, at the latest the one that begins the blank line, and
        // stepping over that one ends the loop.
        size_t end = text.find("\r\n", line);
        const std::string header = text.substr(line, end - line);
        const size_t colon = header.find(':');
        if (colon != std::string::npos) {
            const std::string name = lower(header.substr(0, colon));
            std::string value = header.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            if (name == "content-disposition") {
                p.name = parameter(value, "name");
                p.filename = parameter(value, "filename");
            } else if (name == "content-type") {
                p.contentType = value;
            }
        }
        line = end + 2;
    }
    p.content = text.substr(blank + 4);
    if (p.name.empty())
        return std::nullopt;
    return p;
}

} // namespace MultipartBodyDetail

std::optional<std::vector<MultipartPart>> parseMultipartBody(const std::string& contentType, const std::string& body)
{
    using namespace MultipartBodyDetail;
    if (lower(contentType).rfind("multipart/form-data", 0) != 0)
        return std::nullopt;
    const std::string boundary = parameter(contentType, "boundary");
    if (boundary.empty())
        return std::nullopt;
    const std::string first = "--" + boundary;
    // The line end before a boundary belongs to the delimiter, so it is not left at the end of a
    // part's content.
    const std::string next = "\r\n--" + boundary;
    if (body.compare(0, first.size(), first) != 0)
        return std::nullopt;
    std::vector<MultipartPart> parts;
    size_t at = first.size();
    while (true) {
        // `at` stands just behind a boundary: "--" closes the form, a line end opens another part,
        // and anything else, including the end of the body, is refused.
        if (body.compare(at, 2, "--") == 0)
            return parts; // the close delimiter; an epilogue may follow
        if (body.compare(at, 2, "\r\n") != 0)
            return std::nullopt;
        at += 2;
        const size_t end = body.find(next, at);
        if (end == std::string::npos)
            return std::nullopt;
        auto p = part(body.substr(at, end - at));
        if (!p)
            return std::nullopt;
        parts.push_back(std::move(*p));
        at = end + next.size();
    }
}

} // namespace lumora
