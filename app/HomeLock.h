#pragma once
#include <filesystem>
#include <string>

namespace lumora {

// One process per home folder. The payment queue and the preferences are read once and written
// back whole, so a second process on the same home would overwrite what the first wrote (a
// pending purchase, a log-out). The lock is taken before anything in the home is read and held
// until the process ends: the kernel lets go of it then, after the last write.
class HomeLock {
public:
    enum class Outcome { Taken, HeldElsewhere, Failed };

    // Makes the home when missing (private, as everything the program makes there) and takes
    // its lock.
    static HomeLock take(const std::filesystem::path& home);

    Outcome outcome() const { return m_outcome; }
    // Failed: what went wrong. HeldElsewhere: the holder's process id as it wrote it, or empty.
    const std::string& detail() const { return m_detail; }

    static std::filesystem::path lockFile(const std::filesystem::path& home) { return home / "lumora.lock"; }

private:
    HomeLock(Outcome outcome, std::string detail) : m_outcome(outcome), m_detail(std::move(detail)) {}
    Outcome m_outcome;
    std::string m_detail;
};

} // namespace lumora
