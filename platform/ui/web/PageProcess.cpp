#include "platform/ui/web/PageProcess.h"

#include "platform/ui/web/WebProcessList.h"

#include <glib-object.h>

#include <algorithm>
#include <set>
#include <unistd.h>
#include <vector>

namespace lumora::PageProcess {

namespace {

constexpr const char* kProcessKey = "lumora-web-process";
constexpr pid_t kNotKnown = -1;

// The processes views have, once for each view that has it. Never destroyed: a view held by a
// static of another file may let go of its process after this file's statics are gone.
std::multiset<pid_t>& taken()
{
    static auto& pids = *new std::multiset<pid_t>;
    return pids;
}

void release(gpointer pid)
{
    auto& pids = taken();
    if (auto it = pids.find(GPOINTER_TO_INT(pid)); it != pids.end())
        pids.erase(it);
}

void give(WebKitWebView* view, pid_t pid)
{
    taken().insert(pid);
    g_object_set_data_full(G_OBJECT(view), kProcessKey, GINT_TO_POINTER(pid), release);
}

// 0 for a view that neither claimed a process nor shares one.
pid_t given(WebKitWebView* view) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kProcessKey)); }

// The program's web processes not in `known`.
std::vector<pid_t> webProcessesBut(const auto& known)
{
    std::vector<pid_t> others;
    for (const pid_t process : webProcessesOf(getpid()))
        if (!known.contains(process))
            others.push_back(process);
    return others;
}

// The view takes `candidates`' one process; with none or several it does not know its own.
void giveTheOne(WebKitWebView* view, const std::vector<pid_t>& candidates)
{
    give(view, candidates.size() == 1 ? candidates.front() : kNotKnown);
}

} // namespace

void startIn(WebKitWebView* view, const std::function<void()>& load)
{
    const auto before = webProcessesOf(getpid());
    load();
    giveTheOne(view, webProcessesBut(std::set<pid_t>(before.begin(), before.end())));
}

void share(WebKitWebView* spare, WebKitWebView* view)
{
    const pid_t process = given(spare);
    give(view, process > 0 ? process : kNotKnown);
}

pid_t of(WebKitWebView* view)
{
    if (given(view) == 0) {
        const auto free = webProcessesBut(taken());
        if (free.size() == 1)
            giveTheOne(view, free);
    }
    return std::max(given(view), 0);
}

} // namespace lumora::PageProcess
