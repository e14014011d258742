/*
 * Keeps cached responses as files in one folder, with m_files as the index of their names, sizes
 * and order of use. Each public operation first calls scanOnce, which builds the index from the
 * folder, and those given a key turn it into a file name by hashing. encode and decode define the
 * file's layout and must change together, along with the mark. Index and folder are kept in step:
 * a file is indexed only once written, and removeFile drops both.
 */
#include "platform/net/CacheDiskStore.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace lumora::net {

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// Marks a file as an entry of this cache, in this layout: the mark, one line of JSON that
// describes the response, then the body.
constexpr std::string_view kMagic = "lumora-url-cache 1\n";
// A 64-bit hash in hexadecimal digits, four bits each.
constexpr size_t kNameLength = 16;

// FNV-1a: stable across runs and builds, which std::hash is not promised to be. A collision
// only costs a miss, since the file names its URL.
std::string fileNameOf(const std::string& key)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[kNameLength + 1];
    // Zero padding keeps the length fixed: a hash of 255 gives 00000000000000ff. isEntryName
    // accepts just this form, and scanOnce deletes files named otherwise.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool isEntryName(const std::string& name)
{
    return name.size() == kNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::vector<uint8_t> encode(const std::string& key, const CachedURLResponse& entry)
{
    // An array of pairs, not an object, keeps the order of the headers and any name that occurs
    // twice.
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : entry.response.headers)
        headers.push_back({name, value});
    const nlohmann::json head = {
        {"url", key},
        {"status", entry.response.statusCode},
        {"receivedAt", std::chrono::duration_cast<std::chrono::milliseconds>(entry.receivedAt.time_since_epoch()).count()},
        {"headers", headers},
        {"bodyLength", entry.response.body.size()},
    };
    // Invalid UTF-8 from a server becomes U+FFFD rather than an exception.
    const std::string line = head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // JSON escapes line breaks inside strings, so the first newline after the mark ends the
    // description, whatever the headers hold. The body follows as raw bytes.
    std::string bytes = std::string(kMagic) + line;
    bytes.append(entry.response.body.begin(), entry.response.body.end());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct DecodedEntry {
    std::string key;
    CachedURLResponse entry;
};

// Nothing when the bytes are not a whole entry of this cache.
std::optional<DecodedEntry> decode(const std::vector<uint8_t>& bytes)
{
    // The size is tested first so that the comparison cannot run past the end of a short file.
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return std::nullopt;
    auto lineEnd = std::find(bytes.begin() + kMagic.size(), bytes.end(), uint8_t('\n'));
    if (lineEnd == bytes.end())
        return std::nullopt;
    const std::string_view headText(reinterpret_cast<const char*>(bytes.data()) + kMagic.size(),
                                    size_t(lineEnd - bytes.begin()) - kMagic.size());
    // Text that does not parse becomes a JSON null, on which at() throws, so it takes the same way
    // out as a missing field.
    const auto head = jsonParse(headText).value_or(nullptr);
    try {
        DecodedEntry out;
        out.key = head.at("url").get<std::string>();
        out.entry.response.statusCode = head.at("status").get<long>();
        out.entry.receivedAt = system_clock::time_point(std::chrono::milliseconds(head.at("receivedAt").get<int64_t>()));
        for (const auto& header : head.at("headers"))
            out.entry.response.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        // Finds a body that was cut short or has grown: a stated length of 5 with 3 bytes after
        // the newline yields nothing.
        if (head.at("bodyLength").get<uint64_t>() != uint64_t(bytes.end() - (lineEnd + 1)))
            return std::nullopt;
        out.entry.response.body.assign(lineEnd + 1, bytes.end());
        return out;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // a discarded parse, a missing field or one of the wrong type
    }
}

} // namespace

CacheDiskStore::CacheDiskStore(fs::path folder, uint64_t capacity)
    : m_folder(std::move(folder))
    , m_capacity(capacity)
{
}

std::optional<CachedURLResponse> CacheDiskStore::read(const std::string& key)
{
    scanOnce();
    const std::string name = fileNameOf(key);
    // A name the index does not hold is a miss without touching the disk.
    if (!m_files.use(name))
        return std::nullopt;
    auto bytes = readWholeFile(m_folder / name);
    auto decoded = bytes ? decode(*bytes) : std::nullopt;
    if (!decoded) {
        removeFile(name);
        return std::nullopt;
    }
    // Another URL with the same hash owns this file. It is a valid entry, so it stays.
    if (decoded->key != key)
        return std::nullopt;
    // The file's time orders entries after a restart.
    std::error_code ignored;
    fs::last_write_time(m_folder / name, fs::file_time_type::clock::now(), ignored);
    return std::move(decoded->entry);
}

void CacheDiskStore::write(const std::string& key, const CachedURLResponse& entry)
{
    scanOnce();
    const std::string name = fileNameOf(key);
    // Goes before the checks below, so an outdated answer does not survive when the new one is too
    // large or cannot be written. An entry of another URL with the same hash goes too.
    removeFile(name);
    const std::vector<uint8_t> bytes = encode(key, entry);
    // Counts the whole file, description included. With a capacity of 1000, 50 bytes are kept and
    // 51 are not, as 51 times 20 is 1020.
    if (bytes.size() * 20 > m_capacity)
        return;
    if (!writeCacheFileAtomically(m_folder / name, bytes))
        return;
    m_files.put(name, bytes.size(), {});
    for (const auto& evicted : m_files.shrinkTo(m_capacity))
        removeFile(evicted.key);
}

void CacheDiskStore::remove(const std::string& key)
{
    scanOnce();
    removeFile(fileNameOf(key));
}

void CacheDiskStore::removeAll()
{
    scanOnce();
    for (const auto& item : m_files.shrinkTo(0))
        removeFile(item.key);
}

uint64_t CacheDiskStore::usage()
{
    scanOnce();
    return m_files.totalCost();
}

void CacheDiskStore::scanOnce()
{
    if (m_scanned)
        return;
    // Set before the work, so a folder that cannot be opened is not tried again; the store then
    // starts with an empty index.
    m_scanned = true;
    struct Found {
        std::string name;
        uint64_t size;
        fs::file_time_type time;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(m_folder, error)) {
        std::error_code ignored;
        if (!file.is_regular_file(ignored))
            continue;
        const std::string name = file.path().filename().string();
        // The folder must belong to this store alone, since regular files with other names are
        // deleted. Subfolders are left as they are.
        if (isEntryName(name))
            found.push_back({name, file.file_size(ignored), file.last_write_time(ignored)});
        else
            fs::remove(file.path(), ignored); // a foreign file, or what a broken-off write left
    }
    // Oldest first, so that the index is filled in the order of last use that read records in the
    // files' times.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    for (const auto& f : found)
        m_files.put(f.name, f.size, {});
    // The files may exceed the capacity from the start, for instance when it is smaller than in
    // the run that wrote them.
    for (const auto& evicted : m_files.shrinkTo(m_capacity))
        removeFile(evicted.key);
}

void CacheDiskStore::removeFile(const std::string& name)
{
    m_files.take(name);
    // A file that is already gone or cannot be deleted raises nothing; the index has let go of it
    // either way.
    std::error_code ignored;
    fs::remove(m_folder / name, ignored);
}

} // namespace lumora::net
