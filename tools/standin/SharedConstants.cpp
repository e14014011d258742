/*
 * Reads the known keys from a text file into a struct of constants; an unreadable file gives the
 * defaults, and unknown keys are ignored.
 */
#include "tools/standin/SharedConstants.h"

#include "platform/foundation/Files.h"

#include <cstdlib>
#include <sstream>

namespace lumora {
namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is trimmed too, since getline cuts only at the newline and would leave
    // it on files with CRLF endings.
    size_t first = text.find_first_not_of(" \t\r");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

SharedConstants SharedConstants::load(const std::filesystem::path& configFile)
{
    SharedConstants constants;
    auto bytes = readWholeFile(configFile);
    if (!bytes)
        return constants;
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(lines, line);) {
        // A "#" cuts the line wherever it stands, even inside a value. Only the first "="
        // separates, so "a = b=c" gives the key "a" and the value "b=c".
        line = line.substr(0, line.find('#'));
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = trimmed(line.substr(0, equals));
        std::string value = trimmed(line.substr(equals + 1));
        if (key == "platformLoginConstant")
            constants.platformLoginConstant = value;
        else if (key == "orderConstant")
            constants.orderConstant = value;
        else if (key == "orderTimeFactor")
            constants.orderTimeFactor = std::strtod(value.c_str(), nullptr);
        else if (key == "statisticsAppKey")
            constants.statisticsAppKey = value;
        else if (key == "statisticsSignConstant")
            constants.statisticsSignConstant = value;
    }
    return constants;
}

} // namespace lumora
