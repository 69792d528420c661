// The plug-in state as a host hands it back: any bytes. The instrument takes
// what it can use and ignores the rest; every parameter stays in its range,
// and what it then saves loads back the same.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = snurk::fuzz::instrument();
    snurk::fuzz::reset(processor);
    {
        snurk::fuzz::InputClock clock;
        processor.setStateInformation(data, int(size));
        snurk::fuzz::checkState(processor);
    }
    return 0;
}
