#pragma once
#include "app/StartupNotice.h"

#include <filesystem>
#include <string>

namespace lumora {

// The notice of a launch that finds its home held by another program (`holder`: its process id,
// empty when unknown). When the launch's link was handed over, the running window opening it is
// the answer: no box then.
StartupNotice homeInUseNotice(const std::filesystem::path& home, const std::string& holder, bool windowed,
                              bool linkHanded);

// The notice of a launch that cannot make, write or lock its home (`problem`: what failed).
StartupNotice homeUnusableNotice(const std::string& problem, bool windowed);

} // namespace lumora
