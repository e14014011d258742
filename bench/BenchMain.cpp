// Every benchmark binary starts here: the main loop is this thread's, as in the program.
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    lumora::RunLoop::claimMain();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
