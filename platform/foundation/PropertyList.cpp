/*
 * Converts between XML property lists and JSON values through libplist. Reading screens the raw
 * bytes first, then lets the library build its tree, and copies that tree into JSON. Writing
 * checks the nesting of the JSON, builds a library tree from it and has the library print it. Both
 * directions recurse once per array or dictionary, which is why kMostNesting is enforced before
 * either the library or the recursion goes to work. The file functions only add reading and atomic
 * writing around these two conversions.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>
#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace lumora {
namespace {

// Seconds between the plist epoch (2001) and 1970.
constexpr double kPlistEpoch = 978307200.0;

// Frees a whole tree from its root, so only a root may be owned this way; nodes inside it belong
// to their container.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// `above`: the arrays and dictionaries that hold the node.
bool toJson(plist_t node, nlohmann::json& out, int above)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = value != 0;
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = static_cast<int64_t>(value); // negative integers are stored two's complement
        return true;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        out = value;
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = value;
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The library counts from 2001, the JSON value from 1970: sec 10 and usec 500000 give
        // 978307200 + 10 + 0.5 = 978307210.5.
        out = kPlistEpoch + sec + usec / 1e6;
        return true;
    }
    case PLIST_STRING: {
        // By pointer and length: a text may hold a NUL, which the copying getter asserts on.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = text ? std::string(text, length) : std::string();
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        auto bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
        out = nlohmann::json::binary(bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>());
        return true;
    }
    case PLIST_ARRAY: {
        // Counts this array itself, so a top-level array, with above at 0, is level one. Only
        // containers count; a plain value inside the deepest allowed one still passes.
        if (above + 1 > kMostNesting)
            return false;
        out = nlohmann::json::array();
        uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            nlohmann::json item;
            if (!toJson(plist_array_get_item(node, i), item, above + 1))
                return false;
            out.push_back(std::move(item));
        }
        return true;
    }
    case PLIST_DICT: {
        if (above + 1 > kMostNesting)
            return false;
        out = nlohmann::json::object();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A null value marks the end of the dictionary, not an empty entry.
            if (!value) {
                std::free(key);
                break;
            }
            nlohmann::json item;
            // After the first failure ok stays false and nothing more is converted, but the loop
            // walks on to the end so that the remaining keys, which the library allocated for the
            // caller, and then the iterator are freed.
            ok = ok && key && toJson(value, item, above + 1);
            if (ok)
                out[key] = std::move(item);
            std::free(key);
        }
        std::free(iter);
        return ok;
    }
    default:
        // A node type with no JSON form fails the whole conversion, through all the containers
        // above it, rather than leaving a gap in the result.
        return false;
    }
}

// True when no more than `limit` arrays and dictionaries of an XML property list are open at
// once: the plist library parses and frees recursively, and a deep file would exhaust the stack.
bool xmlNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        const bool closing = tag.starts_with('/');
        const std::string_view name = tag.substr(closing);
        const size_t nameLength = name.starts_with("dict") ? 4 : name.starts_with("array") ? 5 : 0;
        // The name must end where "dict" or "array" does: a tag called "dictionary" goes on with a
        // letter and is not counted.
        if (nameLength == 0 || (name.size() > nameLength && std::isalnum(static_cast<unsigned char>(name[nameLength]))))
            continue;
        if (closing) {
            depth = std::max(0, depth - 1); // a stray close must not make room for more
            continue;
        }
        // Tested before looking whether the tag is an empty one, because toJson counts empty
        // containers too. With a limit of 2, a dict holding an array holding an empty dict is
        // refused at the third tag.
        if (depth + 1 > limit)
            return false;
        const size_t end = text.find('>', at);
        if (end == std::string_view::npos || text[end - 1] != '/')
            ++depth; // else an empty one, closed at once
    }
    return true;
}

// libplist aborts the process on a text or key that holds NUL. Only the XML form is read (it
// is the form written here), and XML that spells a NUL, raw or as a character reference, is
// refused before libplist sees it.
bool safeToParse(const std::vector<uint8_t>& bytes)
{
    static constexpr std::string_view kBinaryMagic = "bplist";
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(kBinaryMagic) || text.find('\0') != std::string_view::npos)
        return false;
    if (!xmlNestingWithin(text, kMostNesting)) {
        Log::write("property list nested deeper than " + std::to_string(kMostNesting) + " levels refused");
        return false;
    }
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        // Steps over the optional x and then the zeros. In "&#x00;" i goes from 2 to 3 to 5, finds
        // the semicolon and refuses the text; in "&#10;" no zero follows the sign, so i stays at 2
        // and the reference is accepted.
        size_t i = at + 2;
        bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        i += hex;
        while (i < text.size() && text[i] == '0')
            ++i;
        if (i > at + 2 + hex && i < text.size() && text[i] == ';')
            return false; // only zeros: a reference to NUL
    }
    return true;
}

// Builds a tree that the caller must free, or hand to a container, which then owns it. JSON null
// gives nullptr and the containers skip it, so ["a", null, "b"] becomes an array of two and later
// items move up. It has no depth check of its own: xml makes that check before calling it.
plist_t fromJson(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return plist_new_bool(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        // A negative number goes in as its two's complement, -1 as 2^64 - 1; the cast in toJson
        // turns that value back into -1.
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case nlohmann::json::value_t::number_unsigned:
        return plist_new_uint(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return plist_new_real(value.get<double>());
    case nlohmann::json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case nlohmann::json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case nlohmann::json::value_t::array: {
        plist_t array = plist_new_array();
        for (const auto& item : value)
            if (plist_t node = fromJson(item))
                plist_array_append_item(array, node);
        return array;
    }
    case nlohmann::json::value_t::object: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items())
            if (plist_t node = fromJson(item))
                plist_dict_set_item(dict, key.c_str(), node);
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<nlohmann::json> PropertyList::parse(const std::vector<uint8_t>& bytes)
{
    // The library takes a 32-bit length, so a larger input would be cut by the cast below. The
    // scan of the text comes last, after the cheap tests.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || !safeToParse(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // Owns the tree from here on, so it is freed whether or not the conversion succeeds.
    PlistPtr owner(root);
    nlohmann::json value;
    if (!toJson(root, value, 0))
        return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> PropertyList::xml(const nlohmann::json& value)
{
    if (!jsonNestingWithin(value)) {
        Log::write("value nested deeper than " + std::to_string(kMostNesting) + " levels not written");
        return std::nullopt;
    }
    PlistPtr root(fromJson(value));
    // A top-level null has no node; an empty dictionary stands in for it, so the output is still a
    // property list.
    if (!root)
        root.reset(plist_new_dict());
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &text, &length);
    // Copied, because the text belongs to the library and is released by its own function on the
    // next line.
    std::vector<uint8_t> bytes(text, text + length);
    plist_to_xml_free(text);
    return bytes;
}

std::optional<nlohmann::json> PropertyList::read(const std::filesystem::path& path)
{
    auto bytes = readWholeFile(path);
    return bytes ? parse(*bytes) : std::nullopt;
}

bool PropertyList::write(const std::filesystem::path& path, const nlohmann::json& value)
{
    auto bytes = xml(value);
    // When the value is refused there are no bytes, and the file is not touched.
    return bytes && writeFileAtomically(path, *bytes);
}

} // namespace lumora
