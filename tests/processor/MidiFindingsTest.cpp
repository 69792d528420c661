// Incoming and outgoing MIDI around PANIC and the block loop's own
// bookkeeping: cases a stream of any MIDI from any device once got wrong.

#include "host/HostFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace snurk;
using namespace snurk::test;

// The block that takes a PANIC returns early; the parameters it read are
// still the ones the next blocks play with (MIDI channel, routing), also when
// it is the processor's very first block.
TEST(MidiStream, ParametersReadByAPanicBlockStillApply)
{
    struct Case {
        const char* name;
        std::function<void(HostFixture&)> before;   // what happens before PANIC
        int channel;                                 // where everything then plays
    };
    const Case cases[] = {
        { "PANIC before the first block", [](HostFixture&) {}, 1 },
        { "the MIDI channel changed with PANIC",
          [](HostFixture& host) {
              host.runBlock(512);
              host.set("kanal", 5.0f);
          },
          5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture host;
        c.before(host);
        host.processor().panic();
        host.runBlock(512);   // PANIC's block
        const size_t afterPanic = host.captured.size();

        host.playHead.playing = true;
        host.run(6000 * 3, 512);
        int noteOns = 0;
        for (size_t i = afterPanic; i < host.captured.size(); ++i) {
            const auto& e = host.captured[i];
            EXPECT_EQ(e.status() & 15, c.channel - 1) << "status " << int(e.status()) << " at " << e.time;
            noteOns += e.isNoteOn() ? 1 : 0;
        }
        EXPECT_GE(noteOns, 3);
    }
}
