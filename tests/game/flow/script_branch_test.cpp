// The script branch object: a harmless object touching it runs the branch its state names,
// which sends the stage camera script to another section, and the objects placed for the same
// choice are removed.
#include <string>
#include <vector>

#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// The four slots lie 0x60 apart, so they are neighbours that do not overlap.
constexpr uint32_t branch = 0xFF0760;   // the branch object's slot
constexpr uint32_t partner = 0xFF07C0;  // the object touching it
constexpr uint32_t placed_a = 0xFF0820; // objects placed for the choice
constexpr uint32_t placed_b = 0xFF0880;
// Six longs from here end just below 0x06CC72. The seventh entry that make_rom adds is there for
// the test's unknown-address case.
constexpr uint32_t table = 0x06CC5A;

struct Word {
    uint32_t address;
    uint8_t width;
    uint32_t value;
};

// The camera and script words a branch may write, with the marker each starts from.
const Word watched[] = {
    {0xFEC606, 2, 0x1234}, {0xFEC608, 2, 0x1234}, {0xFEC60A, 2, 0x1234}, // holds R, L, Y
    {0xFEC60E, 2, 0x1234}, {0xFEC610, 2, 0x1234}, {0xFEC60C, 2, 0x1234}, // limits L, R, Y
    {0xFEC614, 2, 0x1234},                                               // terrain_stream_alt
    {0xFEC618, 2, 0x1234},                                               // side_spawn_mode
    {0xFF8034, 4, 0x12345678},                                           // placement_list_ptr
    {0xFEC61A, 1, 0x12},                                                 // auto_scroll_mode
    {0xFF9064, 2, 0x1234},                                               // stage_script_step
    {0xFF905C, 2, 0x1234},                                               // group8_grid_test
    {0xFEC03F, 1, 0x12},                                                 // layer3_follows_camera
    {0xFF2953, 1, 0x12},                                                 // playfield_scroll_flags
    {0xFF9060, 4, 0x000E456},                                            // the script base stays
};

uint32_t read_word(const RamView& ram, const Word& w) {
    return w.width == 1 ? ram.r8(w.address)
                        : w.width == 2 ? ram.r16(w.address) : ram.r32(w.address);
}

struct Fix {
    SyntheticRom rom;
    RoutineHarness h;
    // The ROM is filled by a static function because it has to be complete before the harness is
    // built from it, and members are initialised in the order they are declared.
    Fix() : rom(make_rom()), h(rom) {
        for (const Word& w : watched) {
            if (w.width == 1) h.ram.w8(w.address, uint8_t(w.value));
            else if (w.width == 2) h.ram.w16(w.address, uint16_t(w.value));
            else h.ram.w32(w.address, w.value);
        }
        for (uint32_t s : {placed_a, placed_b}) {
            // The whole first long is planted, the handler id in its upper half and 0x0077 in its
            // lower, so a removal that cleared only the handler word would be seen. The word after
            // it at 0x04 shows where the clearing stops.
            h.ram.w32(s + slot::handler_id, 0x00400077);
            h.ram.w16(s + 0x04, 0x5555);
        }
        h.ram.w16(branch + slot::handler_id, 0x44);
        // The link to the partner is what counts as a touch; a test sets it to 0 for the case
        // where nothing touches the branch.
        h.ram.w32(branch + slot::hit_partner, partner);
        h.ram.w16(partner + slot::handler_id, 0x04);
    }
    static SyntheticRom make_rom() {
        SyntheticRom rom;
        const uint32_t routines[] = {0x00FD96, 0x00FDD6, 0x00FE06, 0x00FE3E, 0x00FE58, 0x00FE62};
        // The object's state is the byte offset into this table, so state 8 selects the third
        // routine, 0x00FE06.
        for (uint32_t i = 0; i < 6; ++i) rom.put32(table + 4 * i, routines[i]);
        // The address falls between the fifth routine at 0x00FE58 and the sixth at 0x00FE62, so
        // only an exact match on the address may select a branch.
        rom.put32(table + 24, 0x00FE5A); // inside a branch routine: none of the six
        return rom;
    }
};

TEST(ScriptBranch, EachStateRunsItsBranch) {
    struct Case {
        const char* what;
        uint16_t state;
        // Matched to the watched cells by address, so their order does not matter. An address
        // absent from watched would never be checked, so a new one has to be added there as well.
        std::vector<Word> writes; // the words that change; the rest keep their markers
    };
    const Case cases[] = {
        {"0x00FD96", 0,
         {{0xFEC606, 2, 0xFFFF}, {0xFEC614, 2, 0xFFFF}, {0xFEC618, 2, 0xFFFF}, {0xFEC60E, 2, 2416},
          {0xFEC610, 2, 3472}, {0xFF8034, 4, 0x0179F4}, {0xFEC61A, 1, 132}, {0xFF9064, 2, 24}}},
        {"0x00FDD6", 4,
         {{0xFEC608, 2, 0xFFFF}, {0xFEC618, 2, 0xFFFF}, {0xFEC60E, 2, 2416}, {0xFEC610, 2, 3472},
          {0xFEC61A, 1, 136}, {0xFF9064, 2, 48}}},
        {"0x00FE06", 8,
         {{0xFEC60A, 2, 0xFFFF}, {0xFEC60E, 2, 4224}, {0xFF8034, 4, 0x018654}, {0xFEC61A, 1, 132},
          {0xFEC618, 2, 0xFFFF}, {0xFEC614, 2, 0xFFFF}, {0xFF9064, 2, 32}}},
        {"0x00FE3E", 12, {{0xFEC608, 2, 0xFFFF}, {0xFEC60C, 2, 1216}, {0xFF9064, 2, 8}}},
        {"0x00FE58", 16, {{0xFF9064, 2, 36}}},
        {"0x00FE62", 20,
         {{0xFF8034, 4, 0x0191E4}, {0xFEC61A, 1, 136}, {0xFF905C, 2, 0xFFFF}, {0xFEC614, 2, 0xFFFF},
          {0xFEC618, 2, 0xFFFF}, {0xFEC03F, 1, 0xFF}, {0xFF2953, 1, 11}, {0xFEC610, 2, 5776},
          {0xFF9064, 2, 52}}},
        {"an address that is none of the six", 24, {}},
    };
    for (const Case& c : cases) {
        Fix f;
        f.h.ram.w16(branch + slot::state, c.state);
        f.h.ram.w32(0xFF2D3A, placed_a); // event_object_a
        f.h.ram.w32(0xFF2D36, placed_b); // event_object_b
        // One update does everything: it runs the branch and removes the remembered objects. The
        // removal is expected for the unknown address too, where none of the watched words change.
        object_06CC72_update(branch);
        for (const Word& w : watched) {
            // Starts as the marker and is replaced only if the case lists this address. For state
            // 16 that leaves every cell at its marker except the step, which becomes 36.
            uint32_t expected = w.value;
            for (const Word& x : c.writes)
                if (x.address == w.address) expected = x.value;
            EXPECT_EQ(read_word(f.h.ram, w), expected)
                << c.what << " at 0x" << std::hex << w.address;
        }
        // The remembered objects go, their first long cleared, and so do the remembered addresses.
        for (uint32_t s : {placed_a, placed_b}) {
            EXPECT_EQ(f.h.ram.r32(s), 0u) << c.what;
            EXPECT_EQ(f.h.ram.r16(s + 0x04), 0x5555) << c.what << ": only the first long";
        }
        EXPECT_EQ(f.h.ram.r32(0xFF2D3A), 0u) << c.what;
        EXPECT_EQ(f.h.ram.r32(0xFF2D36), 0u) << c.what;
        EXPECT_EQ(f.h.ram.r16(branch + slot::handler_id), 0x44) << c.what << ": never frees itself";
    }
}

TEST(ScriptBranch, OnlyAHarmlessPartnerBranches) {
    struct Case {
        const char* what;
        bool touched;
        uint8_t hit_class;
        // These members hide the constants of the same name only inside the struct. In the loop,
        // the bare names mean the slots themselves and c.placed_a the remembered address, which
        // may be 0.
        uint32_t placed_a, placed_b;
        bool branches;
    };
    const Case cases[] = {
        {"a player walks in", true, 0, placed_a, placed_b, true},
        {"a player walks in, nothing remembered", true, 0, 0, 0, true},
        {"only object b remembered", true, 0, 0, placed_b, true},
        {"a shot touches it", true, 3, placed_a, placed_b, false},
        {"nothing touches it", false, 0, placed_a, placed_b, false},
    };
    for (const Case& c : cases) {
        Fix f;
        // The branch with the smallest effect: it writes the script step alone, so that one word
        // tells whether a branch ran.
        f.h.ram.w16(branch + slot::state, 16); // next 36
        if (!c.touched) f.h.ram.w32(branch + slot::hit_partner, 0);
        f.h.ram.w8(partner + slot::hit_class, c.hit_class);
        f.h.ram.w32(0xFF2D3A, c.placed_a);
        f.h.ram.w32(0xFF2D36, c.placed_b);
        object_06CC72_update(branch);
        EXPECT_EQ(f.h.ram.r16(0xFF9064), c.branches ? 36 : 0x1234) << c.what;
        // An object goes only when the branch ran and its address was remembered. With 0
        // remembered, the object still sits in its slot and must keep 0x00400077, so removal has
        // to follow the stored address and not the slot's contents.
        bool a_freed = c.branches && c.placed_a, b_freed = c.branches && c.placed_b;
        EXPECT_EQ(f.h.ram.r32(placed_a), a_freed ? 0u : 0x00400077u) << c.what;
        EXPECT_EQ(f.h.ram.r32(placed_b), b_freed ? 0u : 0x00400077u) << c.what;
        // Without a branch the remembered addresses must stay, so that a later harmless touch can
        // still remove the objects.
        EXPECT_EQ(f.h.ram.r32(0xFF2D3A), c.branches ? 0u : c.placed_a) << c.what;
        EXPECT_EQ(f.h.ram.r32(0xFF2D36), c.branches ? 0u : c.placed_b) << c.what;
        EXPECT_EQ(f.h.ram.r16(branch + slot::handler_id), 0x44) << c.what;
    }
}

} // namespace
