#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace lumora::StandinData {

// What the stand-in serves when it is not told otherwise, found from where the program is
// (ProgramPlace): the clone's fixtures, client configuration and pages, and the media the build
// generated beside the stand-in.
std::filesystem::path fixtures();
std::filesystem::path clientConfig();
std::filesystem::path pages();
std::filesystem::path media();

// The first of those the stand-in cannot serve without (the fixtures and configuration given),
// in a sentence that names it and where it was looked for; nothing when all are there.
std::optional<std::string> missing(const std::filesystem::path& fixtures, const std::filesystem::path& clientConfig);

} // namespace lumora::StandinData
