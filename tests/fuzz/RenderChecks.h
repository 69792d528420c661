#pragma once
// What a render the fuzz targets made must hold: every event a note,
// controller or pitch bend with data bytes of 7 bits, inside the render,
// no note left sounding as the host stops at its end, and no count below 0.

#include "FuzzSupport.h"

#include "Render.h"

#include <string>
#include <vector>

namespace snurk::fuzz {

inline void checkRender(const render::Result& result)
{
    std::vector<NoteEvent> notes;
    notes.reserve(result.events.size());
    for (const auto& e : result.events) {
        const int kind = e.bytes[0] & 0xF0;
        SNURK_FUZZ_CHECK(kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xE0,
                         "status byte " + std::to_string(e.bytes[0]));
        SNURK_FUZZ_CHECK(e.bytes[1] < 0x80 && e.bytes[2] < 0x80, "a data byte above 127");
        // (the last block, where the host stops, is one sample long)
        SNURK_FUZZ_CHECK(e.sample >= 0 && e.sample <= result.samples,
                         "an event at sample " + std::to_string(e.sample) + " of " + std::to_string(result.samples));
        notes.push_back({ { e.bytes[0], e.bytes[1], e.bytes[2] } });
    }
    for (const auto n : result.notesPerOutput)
        SNURK_FUZZ_CHECK(n >= 0, "a negative note count");
    checkNotesClosed(notes);
}

} // namespace snurk::fuzz
