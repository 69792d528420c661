// The song-section record in the shared mapping (the nav.map file opened as
// the processor opens it) rewritten by a publisher thread while the block
// loop reads it every block. Each record's level follows from its section,
// so a block that took fields of two records shows a pair no record holds.

#include "CoreFixture.h"

#include "presets/NavLink.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace snurk;
using namespace snurk::test;

namespace {

constexpr int64_t kNow = 1'000'000;   // the publisher's stamp and the block loop's clock

// record k: a section and the level that goes with it; every seventh one
// marked invalid (the block loop then falls back to no section)
int sectionOf(int k) { return navIntro + k % 6; }
float levelOf(int section) { return float(section) / 8.0f; }
bool validOf(int k) { return k % 7 != 6; }

// A publisher descheduled in the middle of a rewrite: the counter is odd for
// as long as it sleeps, with the section new and the level still old.
void publishWithAPause(uint8_t* record, int section, float level, int32_t valid)
{
    auto* counter = reinterpret_cast<int64_t*>(record + navfield::counter);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
    auto put32 = [record](int offset, uint32_t v) { __atomic_store_n(reinterpret_cast<uint32_t*>(record + offset), v, __ATOMIC_RELAXED); };
    __atomic_store_n(reinterpret_cast<int64_t*>(record + navfield::stamp), kNow, __ATOMIC_RELAXED);
    put32(navfield::valid40, uint32_t(valid));
    put32(navfield::valid104, 1);
    put32(navfield::section, uint32_t(section));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    uint32_t bits;
    std::memcpy(&bits, &level, sizeof bits);
    put32(navfield::level, bits);
    put32(navfield::second, 0);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
}

enum class Publisher { whole, pausing };

} // namespace

class NavRace : public testing::TestWithParam<Publisher> {};

TEST_P(NavRace, EveryBlockPlaysOneWholeRecord)
{
    NavMap map;
    ASSERT_TRUE(map.open(appDataFolder()));
    auto* record = const_cast<uint8_t*>(map.record());   // the sibling engine's side of the mapping
    publishNavRecord(record, sectionOf(0), levelOf(sectionOf(0)), kNow);

    CoreFixture f;
    f.set(pNav, 1.0f);
    f.loop->setNavRecord(map.record());
    f.loop->setWallClock([] { return kNow; });

    std::atomic<bool> done { false };
    std::atomic<int> published { 0 };
    std::thread publisher([&] {
        for (int k = 1; !done.load(); ++k) {
            const int section = validOf(k) ? sectionOf(k) : navNone;
            if (GetParam() == Publisher::whole)
                publishNavRecord(record, section, levelOf(section), kNow, 0.0f, validOf(k) ? 1 : 0);
            else
                publishWithAPause(record, section, levelOf(section), validOf(k) ? 1 : 0);
            published.fetch_add(1);
            std::this_thread::yield();
        }
    });

    // blocks of a quarter second: the level reaches the record's at once
    int torn = 0, blocks = 0, inactive = 0;
    std::set<int> sections;
    while (blocks < 300000 && (blocks < 2000 || published.load() < 200 || sections.size() < 6 || inactive == 0)) {
        f.run(12000);
        const NavState& nav = f.loop->nav();
        if (nav.active) {
            sections.insert(nav.section);
            torn += nav.section < navIntro || nav.section > navOutro || nav.level != levelOf(nav.section) ? 1 : 0;
        } else {
            ++inactive;
            torn += nav.section != navNone || nav.level != 0.5f ? 1 : 0;
        }
        ++blocks;
    }
    done.store(true);
    publisher.join();

    EXPECT_EQ(torn, 0) << "blocks that played a section with another record's level, of " << blocks;
    EXPECT_EQ(sections.size(), 6u) << "the blocks followed the publisher";
    EXPECT_GT(inactive, 0);
}

INSTANTIATE_TEST_SUITE_P(Publishers, NavRace, testing::Values(Publisher::whole, Publisher::pausing),
                         [](const auto& info) { return info.param == Publisher::whole ? "Whole" : "PausingMidWrite"; });
