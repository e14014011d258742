/*
 * Parses a small HTML-like markup into paragraphs of styled runs, and flattens such paragraphs to
 * plain text. Reader walks the text once from left to right: tags change its state, while text and
 * decoded entities go through appendText into the current run. The style in force is the top of a
 * stack that starts with the base style and grows with open font tags. Bad input raises no error:
 * what cannot be read as a tag or entity stays as text, and tags with unknown names are dropped.
 */
#include "platform/ui/RichTextMarkup.h"

#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>

namespace lumora {

namespace richtext_detail {

constexpr size_t kDeepestNesting = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Touches ASCII letters only, so the bytes of multi-byte UTF-8 characters pass unchanged whatever
// the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Writes one to four bytes by the size of the value: 0x20AC becomes E2 82 AC. The range is not
// checked here; for numeric entities readEntity replaces surrogates and values above 0x10FFFF
// first.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text with every malformed byte replaced by U+FFFD and NUL dropped (it would end the text
// for the layout).
std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = decodeUtf8At(text, at);
        if (c.value != 0)
            appendUtf8(out, c.value);
        at += c.bytes;
    }
    return out;
}

std::optional<double> number(std::string_view text)
{
    // std::from_chars for double is not in every standard library we build with; strtod needs
    // a terminated copy.
    std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Text after the number is ignored, so "12px" gives 12. NaN, the one value unequal to itself,
    // is refused because clamping would let it through; infinity passes and the callers clamp it.
    if (end == copy.c_str() || !(value == value))
        return std::nullopt;
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<UIColor> colour(std::string_view text)
{
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    text.remove_prefix(1);
    int digits[6];
    // This check must come before the loop, which writes one entry of digits per character.
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i)
        if ((digits[i] = hexDigit(text[i])) < 0)
            return std::nullopt;
    // Times 17 repeats a hex digit: "#f80" reads as "#ff8800", which is 255, 136, 0.
    if (text.size() == 3)
        return UIColor::rgb255(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    return UIColor::rgb255(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

// "name:value; name:value" into lower-case names and their values.
std::map<std::string, std::string> declarations(std::string_view style)
{
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at < style.size()) {
        size_t end = style.find(';', at);
        if (end == std::string_view::npos)
            end = style.size();
        std::string_view part = style.substr(at, end - at);
        const size_t colon = part.find(':');
        if (colon != std::string_view::npos) {
            auto trim = [](std::string_view s) {
                while (!s.empty() && isBlank(s.front()))
                    s.remove_prefix(1);
                while (!s.empty() && isBlank(s.back()))
                    s.remove_suffix(1);
                return s;
            };
            // A name given twice keeps its last value, unlike attributes in readTag, where the
            // first one stays.
            out[lowered(trim(part.substr(0, colon)))] = std::string(trim(part.substr(colon + 1)));
        }
        at = end + 1;
    }
    return out;
}

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes; // lower-case names
};

// Reads the tag whose "<" is at `at`; on success `end` is just past its ">". A "<" that is not
// followed by a letter (or "/" and a letter) opens no tag.
std::optional<Tag> readTag(std::string_view text, size_t at, size_t& end)
{
    size_t i = at + 1;
    Tag tag;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    };
    if (i >= text.size() || !((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z')))
        return std::nullopt;
    const size_t nameStart = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    tag.name = lowered(text.substr(nameStart, i - nameStart));
    while (true) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == '>') {
            end = i + 1;
            return tag;
        }
        // Lets a br written with a closing slash read like a plain br. An unquoted value keeps its
        // slash: size=12/ gives "12/", from which number still reads 12.
        if (text[i] == '/') {
            ++i;
            continue;
        }
        // Every round moves on: a stray "=" gives an empty name, and its value is read and then
        // dropped.
        const size_t attrStart = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '=' && text[i] != '>')
            ++i;
        std::string name = lowered(text.substr(attrStart, i - attrStart));
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && isBlank(text[i]))
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i];
                // A quoted value may hold ">"; without its closing quote the whole tag counts as
                // unreadable.
                const size_t close = text.find(quote, i + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                value = std::string(text.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const size_t valueStart = i;
                while (i < text.size() && !isBlank(text[i]) && text[i] != '>')
                    ++i;
                value = std::string(text.substr(valueStart, i - valueStart));
            }
        }
        if (!name.empty())
            tag.attributes.emplace(std::move(name), std::move(value));
    }
}

// The character of the entity at `at` ("&...;"), and the bytes it takes.
std::optional<std::pair<char32_t, size_t>> readEntity(std::string_view text, size_t at)
{
    const size_t semicolon = text.find(';', at);
    // The limit leaves up to nine characters between the signs, enough for "#x10FFFF", so an
    // ampersand in plain text is not matched with a distant semicolon.
    if (semicolon == std::string_view::npos || semicolon - at > 10)
        return std::nullopt;
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    const size_t length = semicolon - at + 1;
    static const std::map<std::string_view, char32_t> named{
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    if (auto found = named.find(name); found != named.end())
        return std::make_pair(found->second, length);
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        unsigned long value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return std::nullopt;
        // A numeric zero shows as U+FFFD, while a raw NUL in the text is dropped by validUtf8.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        return std::make_pair(static_cast<char32_t>(value), length);
    }
    return std::nullopt;
}

// Holds the parse state for one text. read moves the paragraphs out at its end and leaves open
// fonts on the stack, so each text needs a Reader of its own.
class Reader {
public:
    explicit Reader(const RichTextStyle& base) : m_styles{base} {}

    std::vector<RichTextParagraph> read(std::string_view text)
    {
        size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                size_t end = 0;
                if (auto tag = readTag(text, at, end)) {
                    apply(*tag);
                    at = end;
                    continue;
                }
                // An unfinished tag: the rest is shown as it stands.
                if (text.find('>', at) == std::string_view::npos) {
                    appendText(text.substr(at));
                    break;
                }
                // Just this sign is shown and reading resumes after it, so in "a < b" followed by
                // a br tag the line still breaks.
                appendText("<");
                ++at;
            } else if (c == '&') {
                if (auto entity = readEntity(text, at)) {
                    std::string encoded;
                    appendUtf8(encoded, entity->first);
                    // Decoded text goes straight to appendText and is not scanned again, so an
                    // escaped "<" cannot open a tag.
                    appendText(encoded);
                    at += entity->second;
                } else {
                    appendText("&");
                    ++at;
                }
            } else {
                // Cutting at these two ASCII signs never splits a UTF-8 character, so appendText
                // can validate each piece alone. Blanks are kept: a newline between two p elements
                // becomes a paragraph.
                const size_t next = text.find_first_of("<&", at);
                const size_t end = next == std::string_view::npos ? text.size() : next;
                appendText(text.substr(at, end - at));
                at = end;
            }
        }
        endParagraph();
        return std::move(m_paragraphs);
    }

private:
    void apply(const Tag& tag)
    {
        if (tag.name == "p") {
            // Both the opening and the closing tag end the paragraph, so p does not nest. Styles
            // are left alone: a font opened in one paragraph still holds in the next until it is
            // closed.
            endParagraph();
            if (!tag.closing) {
                const auto style = tag.attributes.find("style");
                if (style != tag.attributes.end()) {
                    const auto decl = declarations(style->second);
                    if (auto margin = decl.find("margin"); margin != decl.end())
                        if (auto value = number(margin->second))
                            m_margin = std::clamp(*value, 0.0, 200.0);
                }
            } else {
                m_margin = 0;
            }
        } else if (tag.name == "br") {
            appendText("\n");
        } else if (tag.name == "font") {
            if (tag.closing) {
                // A closing tag without a partner is ignored, so the base style stays at the
                // bottom of the stack.
                if (m_depth == 0)
                    return;
                // With 65 fonts open the stack holds the base and 64 styles; the first close only
                // lowers the count, the second pops.
                if (m_depth <= kDeepestNesting)
                    m_styles.pop_back();
                --m_depth;
                return;
            }
            ++m_depth;
            if (m_depth > kDeepestNesting)
                return;
            m_styles.push_back(fontStyle(tag, m_styles.back()));
        }
    }

    // Takes the enclosing style as a copy and changes just what it can read, so an unreadable
    // colour or size is inherited. Clamping turns size 500 into 200 and 0 into 1.
    static RichTextStyle fontStyle(const Tag& tag, RichTextStyle style)
    {
        if (auto size = tag.attributes.find("size"); size != tag.attributes.end())
            if (auto value = number(size->second))
                style.fontSize = std::clamp(*value, 1.0, 200.0);
        if (auto colourText = tag.attributes.find("color"); colourText != tag.attributes.end())
            if (auto value = colour(colourText->second))
                style.color = *value;
        if (auto styleText = tag.attributes.find("style"); styleText != tag.attributes.end()) {
            const auto decl = declarations(styleText->second);
            if (auto height = decl.find("line-height"); height != decl.end())
                if (auto value = number(height->second))
                    style.lineHeight = std::clamp(*value, 0.5, 5.0);
        }
        return style;
    }

    void appendText(std::string_view text)
    {
        if (text.empty())
            return;
        std::string valid = validUtf8(text);
        if (valid.empty())
            return;
        // The paragraph is made when its first text arrives, with the margin in force then, so an
        // empty p leaves no trace.
        if (!m_open) {
            m_paragraphs.push_back({{}, m_margin});
            m_open = true;
        }
        auto& runs = m_paragraphs.back().runs;
        // Pieces split by an entity join again while the style is equal: text, an ampersand entity
        // and more text end as one run, not three.
        if (!runs.empty() && runs.back().style == m_styles.back())
            runs.back().text += valid;
        else
            runs.push_back({std::move(valid), m_styles.back()});
    }

    void endParagraph() { m_open = false; }

    // Never empty: the base style first, then one for each open font up to the limit; the last is
    // in force.
    std::vector<RichTextStyle> m_styles;
    size_t m_depth = 0; // open <font> tags; the styles hold the first kDeepestNesting of them
    std::vector<RichTextParagraph> m_paragraphs;
    bool m_open = false;
    double m_margin = 0;
};

} // namespace richtext_detail

std::vector<RichTextParagraph> parseRichTextMarkup(std::string_view markup, const RichTextStyle& base)
{
    return richtext_detail::Reader(base).read(markup);
}

// Puts a newline between paragraphs and none after the last. A br is a newline in the run text
// too, so the two cannot be told apart in the result, and margins are lost.
std::string richTextPlainText(const std::vector<RichTextParagraph>& paragraphs)
{
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out += '\n';
        for (const auto& run : paragraphs[i].runs)
            out += run.text;
    }
    return out;
}

} // namespace lumora
