// The reacting animation run by the real group runner: a request plays fast frames until its
// count runs out.
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

// ---------------------------------------------------------------------------------------------
// The reacting animation 0x025C12.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t reacting = own_slot(0);
constexpr uint32_t reacting_list = 0x025C36;

// The count at 0x31 goes down before it is tested, so n gives n - 1 fast frames and the restart
// comes in the nth: 0x25 = 37 gives 36. From 0 it wraps to 255 first, which makes 255 fast frames
// and a restart in the 256th.
TEST(ReactingAnimation, ARequestPlaysFastFramesUntilItsCountRunsOutThenRestarts) {
    FamilyRom r;
    for (uint16_t i = 0; i < 3; ++i) r.rom.put16(reacting_list + 2 * i, uint16_t(0x0500 + i));
    struct Case {
        uint8_t wait;
        int fast;
    } cases[] = {{0x25, 36}, {1, 0}, {0, 255}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        t.object(0, reacting_type);
        t.frames(3); // frame time 6
        EXPECT_EQ(t.h.ram.r8(reacting + slot::anim_timer), 1);
        // Bit 1 of 0x36 is the request; it stays set through the fast frames and is cleared by the
        // restart.
        t.h.ram.w8(reacting + 0x36, 0x02);
        t.h.ram.w16(reacting + slot::anim_timer, 0);
        t.h.ram.w8(reacting + 0x31, c.wait);
        for (int i = 0; i < c.fast; ++i) {
            t.frame();
            // ASSERT leaves the whole test at the first wrong frame, which spares up to 255
            // repeats of one failure.
            ASSERT_EQ(t.h.ram.r8(reacting + slot::anim_timer), 0) << "frame time 0, " << i;
            ASSERT_EQ(t.h.ram.r8(reacting + 0x36), 0x02);
        }
        t.frame();
        EXPECT_EQ(t.h.ram.r8(reacting + 0x36), 0) << int(c.wait);
        EXPECT_EQ(t.h.ram.r8(reacting + slot::anim_timer), 5) << "restarted at frame time 6";
        // The index is a byte offset into a list of words: 2 already points at the second word
        // while the first, 0x0500, is shown.
        EXPECT_EQ(t.h.ram.r8(reacting + slot::anim_index), 2);
        EXPECT_EQ(t.h.ram.r16(reacting + slot::sprite_code), 0x0500);
    }
}

} // namespace
