#pragma once
#include <filesystem>

namespace lumora::testkit {

// A built program copied into a clone of its own, at the place it has in the build's clone
// (<clone>/build-asan/app/lumora): what it reads there it found from where it is, not from where
// it was built. Nothing of the real clone is beside it until the test links it in.
class ProgramElsewhere {
public:
    ProgramElsewhere(const std::filesystem::path& program, const std::filesystem::path& clone);

    const std::filesystem::path& executable() const { return m_executable; }
    const std::filesystem::path& clone() const { return m_clone; }

    // <clone>/<relative> made a link to the real clone's.
    void linkFromSource(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_clone;
    std::filesystem::path m_executable;
};

} // namespace lumora::testkit
