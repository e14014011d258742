/*
 * Keeps a single maker, which a later install replaces, and calls it anew for each address.
 */
#include "shell/ui/InAppBrowser.h"

namespace InAppBrowser {
namespace {

Maker& installed()
{
    // Built on first use, so even a call during static initialisation finds it constructed.
    static Maker maker;
    return maker;
}

} // namespace

void install(Maker maker)
{
    installed() = std::move(maker);
}

std::shared_ptr<lumora::UIViewController> make(const std::string& url)
{
    return installed() ? installed()(url) : nullptr;
}

} // namespace InAppBrowser
