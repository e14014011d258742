// Any bytes as a downloaded gift archive: unpacking fails cleanly or fills its folder, and
// never writes beside it, makes a link, or leaves its scratch folder behind.
#include "platform/archive/ZipUnpack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder of its own holding only the input, for the whole run, removed at exit.
struct Sandbox {
    fs::path folder;

    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "lumora-archive-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }
    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const fs::path& sandbox()
{
    static const Sandbox instance;
    return instance.folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path archive = sandbox() / "in.zip";
    const fs::path out = sandbox() / "out";
    std::FILE* file = std::fopen(archive.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    const auto result = lumora::unpackZip(archive, out, {.maxEntries = 64, .maxBytes = 1 << 20});

    for (const auto& entry : fs::directory_iterator(sandbox())) {
        if (entry.path() != archive && !(result.ok() && entry.path() == out))
            std::abort(); // something landed beside the folder
    }
    if (result.ok()) {
        for (const auto& entry : fs::recursive_directory_iterator(out)) {
            if (entry.is_symlink())
                std::abort();
        }
    }
    fs::remove_all(out);
    return 0;
}
