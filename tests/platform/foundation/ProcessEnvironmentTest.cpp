/*
 * Checks that changes made through ProcessEnvironment are seen by getenv and by child processes,
 * and that they leave alone an environment array that was taken before them.
 */
#include "platform/foundation/ProcessEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lumora;

namespace {

// Gives the same "(unset)" text as childSees, so both views can be checked alike; an empty value
// stays an empty string.
std::string valueOf(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

std::string childSees(const char* name)
{
    // The child's shell expands the variable. The form with "-" and no colon uses the default only
    // for an unset name, so an empty value still prints as empty. The name is pasted in as it is
    // and must be a plain variable name.
    const std::string command = std::string("printf %s \"${") + name + "-(unset)}\"";
    std::FILE* child = popen(command.c_str(), "r");
    std::string seen(256, '\0');
    // Cuts the buffer to the bytes that arrived, 256 at most.
    seen.resize(std::fread(seen.data(), 1, seen.size(), child));
    pclose(child);
    return seen;
}

} // namespace

// Another thread's getenv may be walking the array it read when a variable is added: that array
// and its strings must outlive every change after it.
TEST(ProcessEnvironment, AnArrayAReaderHoldsStaysWholeThroughLaterChanges)
{
    ProcessEnvironment::set("LUMORA_HELD_FIRST", "1");
    char** held = environ;
    // Copies of the strings, since comparing the held array with itself later would prove nothing.
    std::vector<std::string> heldEntries;
    for (char** entry = held; *entry; ++entry)
        heldEntries.emplace_back(*entry);

    for (int i = 0; i < 64; ++i)
        ProcessEnvironment::set("LUMORA_HELD_" + std::to_string(i), std::string(100, 'x'));
    // A removal that shifted the entries in place would shorten the held array and show in the
    // second walk.
    ProcessEnvironment::unset("LUMORA_HELD_FIRST");

    std::vector<std::string> stillHeld;
    for (char** entry = held; *entry; ++entry)
        stillHeld.emplace_back(*entry);
    EXPECT_EQ(stillHeld, heldEntries);
    for (int i = 0; i < 64; ++i)
        ProcessEnvironment::unset("LUMORA_HELD_" + std::to_string(i));
}

TEST(ProcessEnvironment, ChangesReachGetenvAndTheProcessesStartedAfter)
{
    ProcessEnvironment::set("LUMORA_ENV_CASE", "first");
    ProcessEnvironment::set("LUMORA_ENV_CASE", "second");
    EXPECT_EQ(valueOf("LUMORA_ENV_CASE"), "second");
    EXPECT_EQ(childSees("LUMORA_ENV_CASE"), "second");

    ProcessEnvironment::setUnlessSet("LUMORA_ENV_CASE", "third");
    EXPECT_EQ(valueOf("LUMORA_ENV_CASE"), "second") << "a value already set stays";

    ProcessEnvironment::unset("LUMORA_ENV_CASE");
    EXPECT_EQ(valueOf("LUMORA_ENV_CASE"), "(unset)");
    EXPECT_EQ(childSees("LUMORA_ENV_CASE"), "(unset)");
    ProcessEnvironment::setUnlessSet("LUMORA_ENV_CASE", "third");
    EXPECT_EQ(valueOf("LUMORA_ENV_CASE"), "third");
    ProcessEnvironment::unset("LUMORA_ENV_CASE");
}
