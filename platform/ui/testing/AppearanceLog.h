#pragma once
#include "platform/ui/UIViewController.h"

#include <string>
#include <vector>

namespace lumora::uitest {

// A controller that logs its appearance calls into a shared list, prefixed by its name, so a
// test can check which controllers appeared and disappeared, and in what order.
class AppearanceLog : public UIViewController {
public:
    AppearanceLog(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

protected:
    void note(const char* what) { m_log.push_back(m_name + "." + what); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace lumora::uitest
