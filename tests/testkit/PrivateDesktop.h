#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora::testkit {

// A desktop of the test binary's own, in its home: the folders where GLib looks for
// applications, their defaults and the types of files hold only what is made here, and there is
// no session bus, so what opens an address never depends on what the machine has installed.
// Three applications take addresses: a web browser (http, https), a handler of an odd scheme,
// and a file opener (the file scheme and the type of any local file). Each, once started, notes
// the address it was started on.
//
// GLib reads these folders once per process: a binary that uses the desktop makes it before its
// first test, by `PrivateDesktop::makeBeforeTheTests()` at namespace scope in one of its files.
class PrivateDesktop {
public:
    enum class Application { WebBrowser, OddSchemeHandler, FileOpener };
    static constexpr const char* kOddScheme = "lumora-odd";

    static bool makeBeforeTheTests();
    static const PrivateDesktop& shared();

    // A launcher in the desktop's own folder, which a file opener would start.
    std::filesystem::path localLauncher() const { return m_root / "launcher.desktop"; }
    // Forgets the starts noted so far.
    void forgetStarts() const;
    // The address the application was started on, once it has noted one (waiting at most
    // `timeout` of real time); nothing if it was not started.
    std::optional<std::string> startedOn(Application application, std::chrono::seconds timeout) const;
    bool started(Application application) const;

private:
    explicit PrivateDesktop(std::filesystem::path root);
    void addApplication(Application application, const std::vector<std::string>& types) const;
    std::filesystem::path startNote(Application application) const;

    std::filesystem::path m_root;
};

} // namespace lumora::testkit
