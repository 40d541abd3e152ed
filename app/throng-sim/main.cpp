// throng-sim: plays whole matches headless, faster than real time, and checks the crowd's book-keeping.

#include <iostream>

#include "Allocator.h"
#include "MatchRunner.h"
#include "SimCommandLine.h"

int main(int argc, char** argv)
{
    app::LimitAllocatorArenas();
    app::SimCommandLine line = app::ParseSimCommandLine({argv + 1, argv + argc});
    if (line.exit)
        return app::Finish(*line.exit);
    return sim::MatchRunner(line.options).Run(std::cout);
}
