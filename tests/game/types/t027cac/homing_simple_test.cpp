// The homing enemies' simple states, each run through the handler from a planted start until
// it acts: set-ups, pictures, pauses, count-downs, the slide and the rise into a catcher.
#include <vector>

#include "tests/game/types/t027cac/fixture.h"

using namespace t027cac_test;

namespace {

// The handler reads its routine as a long at this table plus the state, so states are byte offsets
// in steps of 4 and state 0 uses the first entry.
constexpr uint32_t state_table = 0x027CF6;

// One value in the enemy's slot, with its offset counted from own. The width picks the RAM access,
// so {0x38, 4, x} covers the words at 0x38 and 0x3A together.
struct Field {
    uint32_t offset;
    uint8_t width; // 1, 2 or 4
    uint32_t value;
};

// The start fields go over the common set-up, and the after fields are read once the acting frame
// has run. Fields that a row leaves out are not checked.
struct Case {
    const char* name;
    uint32_t routine;
    std::vector<Field> start;
    int frames; // the state acts on this frame, not before
    std::vector<Field> after;
};

// A width other than 1 or 2 is taken as a long, and a narrower write keeps just the low bits of
// the value.
void write(RamView ram, const Field& f) {
    if (f.width == 1) ram.w8(own + f.offset, uint8_t(f.value));
    else if (f.width == 2) ram.w16(own + f.offset, uint16_t(f.value));
    else ram.w32(own + f.offset, f.value);
}
// Bytes and words come back zero-extended, so an expected value must be written unsigned: 0xFF,
// not -1.
uint32_t read(RamView ram, const Field& f) {
    return f.width == 1 ? ram.r8(own + f.offset)
                        : f.width == 2 ? ram.r16(own + f.offset) : ram.r32(own + f.offset);
}

TEST(HomingSimpleStates, ActOnTheirFrame) {
    // A count-down planted with n acts on frame n + 1: 0 acts on frame 1 and 3 on frame 4. The
    // pauses planted past their limit, such as 200 for a pause of 16, act on the first frame, so
    // the limit is not tested for equality alone.
    const Case cases[] = {
        {"init a", 0x027E68, {}, 1,
         {{0x34, 4, 0x07856A}, {0x38, 4, 0x029624}, {0x14, 1, 0x20}, {0x4C, 2, 0xE000},
          {0x20, 2, 0xFC}}},
        {"init b, first", 0x027E90, {{0x4C, 2, 0x1234}}, 1,
         {{0x34, 4, 0x07812A}, {0x38, 4, 0x029624}, {0x14, 1, 0x00}, {0x4C, 2, 0x1234}}},
        {"init b, second", 0x027EAC, {}, 1,
         {{0x34, 4, 0x07812A}, {0x38, 4, 0x029628}, {0x14, 1, 0x20}, {0x20, 2, 0xFC}}},
        {"init b, third", 0x027ECE, {}, 1,
         {{0x34, 4, 0x07812A}, {0x38, 4, 0x0292B4}, {0x14, 1, 0x20}, {0x20, 2, 0xFC}}},
        {"init b, fourth", 0x027EF0, {}, 1,
         {{0x34, 4, 0x07812A}, {0x38, 4, 0x0293CE}, {0x14, 1, 0x20}, {0x20, 2, 0xFC}}},
        {"init b, fifth", 0x027F12, {}, 1,
         {{0x34, 4, 0x07812A}, {0x38, 4, 0x0294A6}, {0x14, 1, 0x20}, {0x20, 2, 0xFC}}},
        {"init b, last", 0x027F34, {}, 1,
         {{0x38, 4, 0x02953C}, {0x14, 1, 0x20}, {0x20, 2, 0xFC}}},
        {"face heading", 0x027E48, {{0x25, 1, 0x6C}}, 1, {{0x26, 2, 0x0303}, {0x20, 2, 0}}},
        {"fixed sprite", 0x027F56, {}, 1, {{0x26, 2, 0x10}, {0x20, 2, 0}}},
        {"pause 16", 0x028446, {}, 16, {{0x20, 2, 0xA8}, {0x31, 1, 0}}},
        {"pause 16 from 200", 0x028446, {{0x31, 1, 200}}, 1, {{0x20, 2, 0xA8}}},
        {"pause then aim move from 9", 0x028460, {{0x31, 1, 9}}, 1, {{0x20, 2, 0xBC}}},
        {"pause then aim move wraps", 0x028460, {{0x31, 1, 0xFF}}, 8, {{0x20, 2, 0xBC}}},
        {"pause then move", 0x0287F0, {}, 16, {{0x20, 2, 0x40}}},
        {"walk countdown of 0", 0x028482, {}, 1, {{0x20, 2, 0xA8}, {0x24, 1, 0x41}}},
        {"walk countdown of 3", 0x028482, {{0x30, 1, 3}}, 4, {{0x20, 2, 0xA8}, {0x30, 1, 0}}},
        {"stand then walk on grid", 0x028962, {{0x25, 1, 0x50}}, 16,
         {{0x20, 2, 0xA8}, {0x49, 1, 0x50}, {0x24, 1, 0x41}, {0x26, 2, 0x0303}}},
        {"stand from 20", 0x028962, {{0x31, 1, 20}}, 1, {{0x20, 2, 0xA8}}},
        {"pause then next pair", 0x028B6E, {}, 8,
         {{0x20, 2, 0x0C}, {0x25, 1, 0x10}, {0x30, 1, 3}, {0x38, 4, script + 2}}},
        {"wait then flag", 0x029278, {{0x30, 1, 2}}, 3,
         {{0x20, 2, 0x10}, {0x10, 1, 0x20}, {0x30, 1, 7}}},
        {"count then vanish", 0x029294, {{0x30, 1, 4}}, 5, {{0x00, 2, 0}}},
        {"slide to stop", 0x02922A, {{0x31, 1, 2}, {0x28, 4, 0x00010000}}, 3,
         {{0x20, 2, 8}, {0x30, 1, 3}, {0x28, 4, 0}}},
        {"rise into catcher", 0x029118,
         {{0x3C, 4, 0x01000000}, {0x38, 4, 0x01000000}, {0x46, 2, 0x0100}}, 1, {{0x00, 2, 0}}},
        {"rise into catcher, b", 0x02915C,
         {{0x3C, 4, 0x01000000}, {0x38, 4, 0x01000000}, {0x46, 2, 0x0100}}, 1, {{0x00, 2, 0}}},
        {"rise, not yet at the limit", 0x02915C,
         {{0x3C, 4, 0x01000000}, {0x38, 4, 0x01000000}, {0x46, 2, 0x00F0}}, 1,
         {{0x00, 2, id_027cac}, {0x3C, 4, 0x00FC0000}}},
        {"walk a leg then jump in the script", 0x028996, {{0x38, 4, script + 0x20}}, 1,
         {{0x20, 2, 0x18}, {0x30, 1, 2}, {0x25, 1, 0x40}, {0x38, 4, script + 0x32}}},
        {"walk a leg then the next pair, no player near", 0x0289D2, {}, 1,
         {{0x20, 2, 0x0C}, {0x30, 1, 3}, {0x25, 1, 0x10}, {0x38, 4, script + 2}}},
        {"turn and sight, no sighting", 0x02826A, {{0x4C, 1, 0x20}}, 7,
         {{0x20, 2, 0xB4}, {0x31, 1, 0}, {0x26, 2, 0x0300}}},
        {"turn and fire, no sighting", 0x028364, {{0x4C, 1, 0x20}}, 7,
         {{0x20, 2, 0xB4}, {0x31, 1, 0}, {0x26, 2, 0x0300}}},
        {"vanish at the third leg", 0x02894A, {{0x30, 1, 2}}, 3, {{0x00, 2, 0}}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        // The other states up to 0xFC get a routine that just returns, so a state entered during
        // the acting frame cannot disturb the fields checked after it.
        for (uint32_t s = 4; s < 0x100; s += 4) rom.put32(state_table + s, 0x027CF4);
        rom.put32(state_table, c.routine);
        // The 24 longs fill offsets 0 to 0x5F, right up to the sprite base word at 0x60. A heading
        // of 0x6C expects picture 0x0303, which is that base plus 3.
        for (uint32_t k = 0; k < 24; ++k) rom.put32(type_table + 4 * k, 0x061000);
        rom.put16(type_table + 0x60, 0x0300);
        // A script pair is a state byte and a byte that packs heading and count: 0x13 gives
        // heading 0x10 and count 3, and the path then stands at script + 2.
        rom.put8(script, 0x0C).put8(script + 1, 0x13);
        // For the jump row the long at script + 0x20 leads to the pair at script + 0x30. Byte 0x42
        // gives heading 0x40 and count 2, and the path ends at script + 0x32.
        rom.put32(script + 0x20, script + 0x30).put8(script + 0x30, 0x18).put8(script + 0x31, 0x42);
        RoutineHarness h(rom);
        put_object(h.ram, own, id_027cac, 0x0100, 0x0100, 0);
        h.ram.w32(own + 0x34, type_table);
        h.ram.w32(own + 0x38, script);
        // With no x velocity planted the leg is measured on y, and 0x0100 - 0x00F8 is exactly the
        // 8 pixels a leg needs.
        h.ram.w16(own + 0x3E, 0x0100 - 8); // the walking states complete a leg each frame
        h.ram.w16(camera::view_centre_x, 0x0100);
        // This comes last so that a row can replace the defaults, as the rise rows do with a long
        // at 0x3C that also covers the mark at 0x3E.
        for (const Field& f : c.start) write(h.ram, f);
        // Runs the frames before the acting one, and none for a row of 1. A failed ASSERT leaves
        // the whole test, so the rows after it do not run.
        for (int frame = 1; frame < c.frames; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), 0) << c.name << " acted on " << frame;
            ASSERT_EQ(h.ram.r16(own), id_027cac) << c.name << " freed on " << frame;
            // Put back 8 pixels behind the current y, or a state that counts legs would finish
            // just the first one.
            h.ram.w16(own + 0x3E, uint16_t(h.ram.r16(own + slot::y) - 8));
        }
        run_frame();
        for (const Field& f : c.after)
            EXPECT_EQ(read(h.ram, f), f.value) << c.name << " +" << std::hex << f.offset;
    }
}

} // namespace
