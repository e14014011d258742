/*
 * Copies a built program into another folder tree at the same relative place, and links chosen
 * source folders beside it.
 */
#include "tests/testkit/ProgramElsewhere.h"

namespace fs = std::filesystem;

namespace lumora::testkit {

ProgramElsewhere::ProgramElsewhere(const fs::path& program, const fs::path& clone)
    : m_clone(clone)
{
    fs::path place = fs::relative(program, LUMORA_SOURCE_DIR);
    if (place.empty() || *place.begin() == "..")
        place = fs::path("build") / program.filename();
    m_executable = clone / place;
    fs::create_directories(m_executable.parent_path());
    fs::copy_file(program, m_executable, fs::copy_options::overwrite_existing);
    // The sanitizers' suppressions are the clone's files too: a sanitized copy finds them there.
    linkFromSource("tests/sanitizers");
}

void ProgramElsewhere::linkFromSource(const fs::path& relative) const
{
    fs::create_directories((m_clone / relative).parent_path());
    fs::create_directory_symlink(fs::path(LUMORA_SOURCE_DIR) / relative, m_clone / relative);
}

} // namespace lumora::testkit
