#pragma once
// The song-section link: sibling song engines publish the section they play
// and a level in a 136-byte record that every instance maps. The block loop
// reads it once per block, without locks, through the publisher's change
// counter and time stamp.

#include "processor/PanelSnapshot.h"

#include <cstdint>

namespace snurk {

constexpr uint32_t kNavMagic = 0x4E415631u;   // "1VAN" in file order
constexpr int kNavRecordSize = 136;

// record layout (little-endian)
namespace navfield {
enum : int { magic = 0, version = 4, counter = 8, stamp = 16, valid40 = 40, valid104 = 104, section = 108,
             level = 112, second = 116 };
}

enum NavSection { navNone = 0, navIntro = 1, navBuild, navDrop, navBreak, navLift, navOutro };

struct NavState {
    bool active = false;
    int section = 0;
    float level = 0.5f;
};

// The fields of one read, with the change counter before and after them.
struct NavRead {
    int64_t counterBefore = 0, counterAfter = 0;
    uint32_t magic = 0;
    int64_t stamp = 0;
    int32_t valid40 = 0, valid104 = 0, section = 0;
    float level = 0.0f, second = 0.0f;
};
NavRead readNavFields(const uint8_t* record);

// What a read does to the state: a record rewritten while it was read (the
// counter moved) leaves the state exactly as it was.
void applyNavRead(NavState& state, const NavRead& read, int64_t nowMs, double blockSeconds);

// Both, on the record (at least 136 bytes).
void readNav(NavState& state, const uint8_t* record, int64_t nowMs, double blockSeconds);

// What the song section means for this block's output.
struct NavBlock {
    int variation = 0;        // 0 Classic ... 6 Mute
    bool mute = false;
    float levelFactor = 1.0f;
};

// With NAV on and a record mapped: reads it and applies the section rules
// (quiet in INTRO and BREAK unless the section's variation says otherwise).
NavBlock navForBlock(NavState& state, bool navOn, const uint8_t* record, int64_t nowMs, double blockSeconds,
                     const DeepValues& deep);

// A fresh record: magic, version 1, then zeros.
void initialNavRecord(uint8_t* record);

// What a publisher writes (test publishers and the tool use it): the fields
// and a changed counter around them.
void publishNavRecord(uint8_t* record, int section, float level, int64_t nowMs, float second = 0.0f,
                      int32_t valid40 = 1, int32_t valid104 = 1);

} // namespace snurk
