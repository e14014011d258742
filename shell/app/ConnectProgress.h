#pragma once
#include <string>

// Opens the client at a star's room or at a user's profile from a link of the client's own
// scheme. The link waits in the user defaults (`openInfo`) until the interface can show it:
// the application has been activated once and the window has its root screen.
// Main thread only.
class ConnectProgress {
public:
    static ConnectProgress& share();

    // Set at the application's first activation; no link opens before.
    bool isInit() const { return m_isInit; }
    void setIsInit(bool isInit) { m_isInit = isInit; }

    // Parses and keeps the link, then tries to open it. Answers true for every text, so that
    // the system sees the URL as handled.
    static bool openAppWithUrl(const std::string& url);
    // Opens the pending link when the interface is ready; run after a link arrives and each
    // time the root drawer has appeared.
    static void progressOpenInfo();

private:
    ConnectProgress() = default;

    bool m_isInit = false;
};
