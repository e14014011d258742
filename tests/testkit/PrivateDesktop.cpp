/*
 * Builds a throwaway desktop on disk and later tells which of its applications were started, and
 * on what address. The constructor points the XDG variables at folders under one root, then writes
 * a shell script, a .desktop entry and the default associations for each application. A started
 * script shares nothing with the test but the file system: it leaves its address in a note, which
 * startedOn() polls for and forgetStarts() deletes. The variables have to be set before GLib first
 * looks at them, so the desktop is made from a global test environment.
 */
#include "tests/testkit/PrivateDesktop.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "tests/testkit/ProgramRun.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

namespace lumora::testkit {

namespace fs = std::filesystem;

namespace {

// The name is used for the script, its .desktop entry and its start note alike, so two
// applications must not share one.
const char* nameOf(PrivateDesktop::Application application)
{
    switch (application) {
    case PrivateDesktop::Application::WebBrowser:
        return "web-browser";
    case PrivateDesktop::Application::OddSchemeHandler:
        return "odd-scheme-handler";
    case PrivateDesktop::Application::FileOpener:
        return "file-opener";
    }
    return "";
}

constexpr fs::perms kExecutable = fs::perms::owner_all;
constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write;

void writeFile(const fs::path& path, const std::string& text, fs::perms permissions = kReadable)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, permissions);
}

class MakeTheDesktop : public testing::Environment {
    void SetUp() override { PrivateDesktop::shared(); }
};

} // namespace

bool PrivateDesktop::makeBeforeTheTests()
{
    // GoogleTest owns the environment from here and deletes it itself. SetUp() runs inside
    // RUN_ALL_TESTS(), before the first test.
    testing::AddGlobalTestEnvironment(new MakeTheDesktop);
    // The result lets a namespace-scope variable be initialised by this call, which registers the
    // environment before main() runs the tests.
    return true;
}

const PrivateDesktop& PrivateDesktop::shared()
{
    // Built on the first call, not at program start, because the home folder must already have
    // been set by then.
    static const PrivateDesktop desktop(AppFolders::home() / "desktop");
    return desktop;
}

PrivateDesktop::PrivateDesktop(fs::path root) : m_root(std::move(root))
{
    const std::pair<const char*, fs::path> folders[] = {
        {"XDG_DATA_HOME", m_root / "data"},
        {"XDG_CONFIG_HOME", m_root / "config"},
        {"XDG_DATA_DIRS", m_root / "system-data"},
        {"XDG_CONFIG_DIRS", m_root / "system-config"},
    };
    for (const auto& [variable, folder] : folders) {
        fs::create_directories(folder);
        ProcessEnvironment::set(variable, folder.native());
    }
    // Nothing here creates a socket at this path, so a connection to the session bus fails instead
    // of reaching the machine's own.
    ProcessEnvironment::set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_root / "no-session-bus").string());
    // These calls also make GLib fix its folders for the rest of the process, so they must come
    // after the variables are set.
    if (g_get_user_data_dir() != m_root / "data" || g_get_user_config_dir() != m_root / "config")
        ADD_FAILURE() << "GLib read the machine's desktop folders before the private desktop was made";

    const std::pair<Application, std::vector<std::string>> applications[] = {
        {Application::WebBrowser, {"x-scheme-handler/http", "x-scheme-handler/https"}},
        {Application::OddSchemeHandler, {std::string("x-scheme-handler/") + kOddScheme}},
        // Without the machine's type database a file is plain text or bytes.
        {Application::FileOpener,
         {"x-scheme-handler/file", "text/plain", "application/octet-stream", "application/x-desktop", "inode/directory"}},
    };
    // Each type becomes one line, such as "x-scheme-handler/http=web-browser.desktop".
    std::string defaults = "[Default Applications]\n";
    for (const auto& [application, types] : applications) {
        addApplication(application, types);
        for (const auto& type : types)
            defaults += type + "=" + nameOf(application) + ".desktop\n";
    }
    writeFile(m_root / "config" / "mimeapps.list", defaults);
    writeFile(localLauncher(), "[Desktop Entry]\nType=Application\nName=launcher\nExec=true\n", kExecutable);
}

// The application's program notes its address in a file of its own, whole or not at all.
void PrivateDesktop::addApplication(Application application, const std::vector<std::string>& types) const
{
    const std::string name = nameOf(application);
    const fs::path program = m_root / "bin" / name;
    const std::string note = startNote(application).string();
    // The script's redirection does not create folders, so the one for the notes must exist before
    // any start.
    fs::create_directories(startNote(application).parent_path());
    // The rename within one folder puts the note in place in one step. A reader that acts as soon
    // as the note exists therefore never gets half an address.
    writeFile(program, "#!/bin/sh\nprintf '%s' \"$1\" > '" + note + ".part' && mv '" + note + ".part' '" + note + "'\n",
              kExecutable);
    std::string mimeTypes;
    for (const auto& type : types)
        mimeTypes += type + ";";
    // The launching side replaces %u with a single address, which reaches the script as $1.
    writeFile(m_root / "data" / "applications" / (name + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + program.string() +
                  " %u\nNoDisplay=true\nMimeType=" + mimeTypes + "\n");
}

fs::path PrivateDesktop::startNote(Application application) const
{
    return m_root / "starts" / nameOf(application);
}

void PrivateDesktop::forgetStarts() const
{
    // Removing a note that does not exist is no error, so applications that were never started
    // need no check.
    for (auto application : {Application::WebBrowser, Application::OddSchemeHandler, Application::FileOpener})
        fs::remove(startNote(application));
}

std::optional<std::string> PrivateDesktop::startedOn(Application application, std::chrono::seconds timeout) const
{
    // A note left by an earlier start satisfies this at once, so call forgetStarts() before the
    // action under test.
    if (!waitUntil([&] { return started(application); }, timeout))
        return std::nullopt;
    return readWholeFile(startNote(application));
}

bool PrivateDesktop::started(Application application) const
{
    return fs::exists(startNote(application));
}

} // namespace lumora::testkit
