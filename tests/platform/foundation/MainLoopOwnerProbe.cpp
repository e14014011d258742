// A program whose main loop is first used by another thread, as a link handed over in its first
// moments would use it: it ends with status 0 when the thread that claims the loop owns it and
// the thread that used it first does not.
#include "platform/foundation/RunLoop.h"

#include <thread>

int main()
{
    bool earlyUserOwns = true;
    std::thread([&] {
        lumora::RunLoop::main().post([] {});
        earlyUserOwns = lumora::RunLoop::isMainThread();
    }).join();
    lumora::RunLoop::claimMain();
    return !earlyUserOwns && lumora::RunLoop::isMainThread() ? 0 : 1;
}
