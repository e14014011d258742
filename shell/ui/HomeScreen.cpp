#include "shell/ui/HomeScreen.h"

namespace HomeScreen {

namespace {

Provider& provider()
{
    static Provider current;
    return current;
}

} // namespace

void setViewProvider(Provider p)
{
    provider() = std::move(p);
}

std::shared_ptr<lumora::UIView> view()
{
    return provider() ? provider()() : nullptr;
}

} // namespace HomeScreen
