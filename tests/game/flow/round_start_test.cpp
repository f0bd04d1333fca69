// The round start: the round variables reset at every round, the five round start routines
// with every value they write, and the round start table that chooses among them.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// One row of the reset check. The width counts bytes (1, 2 or 4) and selects the access size, so
// it must match the size of the store under test; a row that is too narrow would miss a half the
// reset failed to write.
struct Cell {
    uint32_t address;
    uint8_t width;
    uint32_t value;
};

// Any width other than 1 or 2 is read as a long. Narrow reads come back zero-extended, so a byte
// of 0xFF compares equal to 0xFF and not to a negative number.
uint32_t read_cell(const RamView& ram, uint32_t address, uint8_t width) {
    if (width == 1) return ram.r8(address);
    if (width == 2) return ram.r16(address);
    return ram.r32(address);
}
// The casts keep the low end of the value: the filler 0x5A6B7C8D lands as 0x8D in a byte cell,
// 0x7C8D in a word cell and whole in a long cell.
void write_cell(const RamView& ram, uint32_t address, uint8_t width, uint32_t value) {
    if (width == 1) ram.w8(address, uint8_t(value));
    else if (width == 2) ram.w16(address, uint16_t(value));
    else ram.w32(address, value);
}

// Every plain store of the round variables' reset, by address.
const std::vector<Cell>& round_variable_cells() {
    // Built once, by the lambda called on the spot, then shared by reference. The reset test walks
    // the same list twice, first to plant and then to compare, so a row added here is covered by
    // both passes.
    static const std::vector<Cell> cells = [] {
        std::vector<Cell> out;
        for (uint32_t a :
             {0xFEC5D2u, 0xFEC5D6u, 0xFEC5DAu, 0xFEC5F6u, 0xFEC5FEu, 0xFEC586u, 0xFEC58Au})
            out.push_back({a, 4, 0});
        for (uint32_t a :
             {0xFEC606u, 0xFEC608u, 0xFEC60Au, 0xFEC02Au, 0xFEC028u, 0xFF2972u, 0xFEC032u,
              0xFEC1D4u, 0xFEC614u, 0xFF9064u, 0xFF2CD4u, 0xFF2D76u, 0xFF905Cu, 0xFEC59Eu,
              0xFEC5A0u, 0xFF2928u, 0xFF2D96u, 0xFEC54Cu, 0xFEC550u, 0xFEC556u, 0xFEC566u,
              0xFEC574u, 0xFEC576u, 0xFEC594u, 0xFEC598u, 0xFEC06Au, 0xFEC740u, 0xFF297Au,
              0xFF297Eu, 0xFF2980u, 0xFF2984u, 0xFF298Cu, 0xFF298Eu, 0xFF2992u, 0xFF2A0Eu,
              0xFF2A10u, 0xFF2A34u, 0xFF2C48u, 0xFF2CB4u, 0xFF2CB8u, 0xFF2CC2u, 0xFF2CC6u,
              0xFF2CC8u, 0xFF2CCAu, 0xFF2CD6u, 0xFF2EBCu, 0xFF2EBEu, 0xFEC612u, 0xFF2D4Cu,
              0xFF2D4Eu, 0xFF2D50u, 0xFF2D52u, 0xFF2D54u, 0xFF2D56u})
            out.push_back({a, 2, 0});
        out.push_back({0xFF292C, 2, 0x100});  // camera_y_reached
        out.push_back({0xFF2974, 2, 0xFFFF}); // event_seconds
        // One word store covers two bytes. The high byte comes first in memory, so 0xFF2D58
        // receives 0xD7 and 0xFF2D59 receives 0x00.
        out.push_back({0xFF2D58, 2, 0xD700}); // hud_job_request bytes 0 and 1
        out.push_back({0xFEC03E, 1, 0xFF});
        out.push_back({0xFEC03F, 1, 0xFF});
        // These are byte cells on purpose: 0xFEC618 is cleared alone, and the test checks
        // separately that its neighbour 0xFEC619 keeps its value. Widening that row to a word
        // would overwrite the neighbour's marker.
        for (uint32_t a : {0xFEC61Au, 0xFEC618u, 0xFEC61Bu, 0xFF2D98u, 0xFF2EC0u})
            out.push_back({a, 1, 0});
        return out;
    }();
    return cells;
}

TEST(RoundStart, TheRoundVariablesResetToTheirValues) {
    Fixture f;
    // Each cell first gets a value that differs from its expected one at every width, so a store
    // missing from the reset shows up as leftover filler and cannot pass by being zero already.
    for (const Cell& c : round_variable_cells())
        write_cell(f.h.ram, c.address, c.width, 0x5A6B7C8D);
    // These two bytes are changed bit by bit, so they stay out of the cell list. All ones in the
    // first shows which bits are cleared (0xFF becomes 0x07); 0x0F in the second shows both
    // directions, the low bits going off and the high bits going on.
    f.h.ram.w8(0xFF2D5A, 0xFF);
    f.h.ram.w8(0xFF2D5B, 0x0F);
    f.h.ram.w8(0xFEC619, 0x5A); // the low byte of side_spawn_mode is not the one read
    f.h.ram.w16(0xFEC554, 0x0123); // time_left belongs to the round's own start routine
    round_vars_init();
    for (const Cell& c : round_variable_cells()) {
        // The text is eight characters and a terminator for the six-digit addresses in the list,
        // which fits the buffer. It names the failing cell, since all cells share one assertion.
        char name[16];
        snprintf(name, sizeof name, "0x%06X", c.address);
        EXPECT_EQ(read_cell(f.h.ram, c.address, c.width), c.value) << name;
    }
    EXPECT_EQ(f.h.ram.r8(0xFF2D5A), 0x07) << "bits 0-2 kept, 3-7 cleared";
    EXPECT_EQ(f.h.ram.r8(0xFF2D5B), 0xF0) << "cleared, then bits 4-7 set";
    EXPECT_EQ(f.h.ram.r8(0xFEC619), 0x5A);
    EXPECT_EQ(f.h.ram.r16(0xFEC554), 0x0123);
}

// The values one round start routine writes.
struct Start {
    // The routine pointer lets a test call the start directly, while the address is what goes into
    // the round start table. The address also selects the extra expectations in expect_start, so
    // the two must name the same routine.
    const char* name;
    void (*routine)();
    uint32_t address;
    uint16_t a2, b2;
    // Signed 32-bit fields, so that -1 stays distinct from every 16-bit register value. For -1 the
    // check expects the marker planted in that register to be still there.
    int32_t b0, b1; // -1: not written
    uint16_t priority, x;
    uint32_t script;
    uint16_t limit_y, limit_left, limit_right, terrain;
    uint32_t placement;
    uint16_t result_offset, time, low_time_music, scene, attr_bits;
    uint32_t palettes[5];
    uint16_t results_x, music;
    // Decides only what the demo expects: with false the start must send no sound command there,
    // while in a game each start sends its music.
    bool music_in_demo;
    uint16_t bounce_sound, back_layer;
};

// The row order matters: start_rom enters the rows in reverse and the table test picks them by
// position. The times are decimal digits held in hex, so 0x150 stands for 150 seconds. The palette
// blocks follow one another in steps of 0x400 through all rows, except the very last, 0x0FF800.
const Start starts[] = {
    {"0x0099F0", round_start_0099F0, 0x0099F0, 0x2101, 0x2101, -1, -1, 0, 0x180, 0x00E456, 0x240,
     0x170, 0x190, 0x00, 0x0164A4, 0x20, 0x150, 13, 0, 0,
     {0x0F9000, 0x0F9400, 0x0F9800, 0x0F9C00, 0x0FA000}, 0x100, 8, false, 69, 0x8888},
    {"0x009B9A", round_start_009B9A, 0x009B9A, 0x2101, 0x2101, -1, -1, 0, 0x680, 0x00E48E, 0x2C0,
     0x670, 0x690, 0x04, 0x016A14, 0x24, 0x180, 14, 4, 0,
     {0x0FA400, 0x0FA800, 0x0FAC00, 0x0FB000, 0x0FB400}, 0x200, 9, true, 69, 0x8888},
    {"0x009D2A", round_start_009D2A, 0x009D2A, 0x2101, 0x3111, 0x0808, 0x4040, 0x20, 0xB80,
     0x00E4C2, 0x240, 0xB70, 0xB90, 0x10, 0x017134, 0x2C, 0x200, 15, 8, 0,
     {0x0FB800, 0x0FBC00, 0x0FC000, 0x0FC400, 0x0FC800}, 0x300, 10, true, 68, 0x8888},
    {"0x009ECC", round_start_009ECC, 0x009ECC, 0x3101, 0x3111, -1, 0x2020, 0, 0x1280, 0x00E52A,
     0x100, 0x1280, 0x1280, 0x2C, 0x017F14, 0x28, 0x180, 16, 12, 0x20,
     {0x0FCC00, 0x0FD000, 0x0FD400, 0x0FD800, 0x0FDC00}, 0x400, 11, false, 69, 0x8888},
    {"0x00A080", round_start_00A080, 0x00A080, 0x3101, 0x2101, -1, 0x4040, 0, 0x1480, 0x00E5AA,
     0xEC0, 0x1472, 0x148E, 0x38, 0x018C14, 0x30, 0x240, 17, 16, 0,
     {0x0FE000, 0x0FE400, 0x0FE800, 0x0FEC00, 0x0FF800}, 0x500, 12, false, 69, 0xA5A5},
};

constexpr uint32_t common_block = 0x0ECE00;
// Destinations of the five blocks, in the order of Start::palettes. Together with the common block
// at 0x380000 they leave a gap at 0x380C00, which the checks expect to stay untouched.
constexpr uint32_t palette_targets[5] = {0x380400, 0x380800, 0x381000, 0x381400, 0x381800};
// The words only one routine clears: 0x0099F0 the four structure words, 0x009ECC the two done
// bit longs and the two countdown flags.
constexpr uint32_t structure_words[] = {0xFF2A2C, 0xFF2A2E, 0xFF2A30, 0xFF2A32};
constexpr uint32_t countdown_longs[] = {0xFF2C4C, 0xFF2C50};
constexpr uint32_t countdown_words[] = {0xFF2C4A, 0xFF2CBE};

// Every kilobyte a round start copies carries its own ROM address in its first and last long.
void mark_palette_blocks(SyntheticRom& rom) {
    // The last long of a 0x400-byte block sits at 0x3FC. Storing the inverted address there tells
    // the two ends apart, so a copy that stops short or starts at the wrong place fails. The longs
    // between the ends are not marked.
    rom.put32(common_block, common_block);
    rom.put32(common_block + 0x3FC, ~common_block);
    for (const Start& s : starts)
        for (uint32_t block : s.palettes) {
            rom.put32(block, block);
            rom.put32(block + 0x3FC, ~block);
        }
}

// Fraction words, the palette kilobyte no start writes, and the words only some starts write,
// all planted with markers.
void plant_markers(const RamView& ram) {
    // Each of these words directly follows a whole-part word that a start does write, such as
    // 0xFEC5BC after 0xFEC5BA. A start that stored a long instead of a word would wipe the marker.
    for (uint32_t a : {0xFEC5BCu, 0xFEC5C0u, 0xFEC5CCu, 0xFEC5D0u}) ram.w16(a, 0xABCD);
    bus_write32(0x380C00, 0x11223344);
    bus_write32(0x380FFC, 0x55667788);
    // These bus addresses are words 5 and 6 of the block at 0x310000, read back as video_ctrl_b[5]
    // and [6]. A routine that leaves them alone must leave 0x7777 and 0x6666 behind.
    bus_write16(0x31000A, 0x7777);
    bus_write16(0x31000C, 0x6666);
    for (uint32_t a : structure_words) ram.w16(a, 0x1111);
    for (uint32_t a : countdown_longs) ram.w32(a, 0x22222222);
    for (uint32_t a : countdown_words) ram.w16(a, 0x3333);
    for (uint32_t i = 0; i < 3; ++i) ram.w16(0xFF2D90 + 2 * i, 0x4444);
    // Needed when a start routine is called directly, without the reset before it. Only 0x00A080
    // clears this byte, and without the 0xFF here its clear could not be told from a byte that
    // nobody wrote.
    ram.w8(0xFEC03F, 0xFF); // layer3_follows_camera, as the round variables' reset leaves it
}

// Shared by the direct calls and the runs through the table. It relies on plant_markers having run
// first, because many expectations are that a marker survived. The reset list touches none of the
// planted cells except 0xFEC03F, which it sets to the same 0xFF, so the checks also hold after
// start_round.
void expect_start(const Start& s, const RamView& ram, const std::string& what) {
    EXPECT_EQ(board_state.video_ctrl_a[7], s.a2) << what;
    EXPECT_EQ(board_state.video_ctrl_b[7], s.b2) << what;
    EXPECT_EQ(board_state.video_ctrl_b[5], s.b0 < 0 ? 0x7777 : uint16_t(s.b0)) << what;
    EXPECT_EQ(board_state.video_ctrl_b[6], s.b1 < 0 ? 0x6666 : uint16_t(s.b1)) << what;
    EXPECT_EQ(board_state.priority_ctrl, s.priority) << what;

    // Camera: the whole-part words only.
    for (uint32_t a : {0xFEC5BAu, 0xFEC5CAu, 0xFEC5F2u, 0xFF293Eu, 0xFF2946u})
        EXPECT_EQ(ram.r16(a), s.x) << what << " x at " << std::hex << a;
    // Both values derive from the camera x: for the first row 0x180 gives a view centre of 0x200
    // and a grid origin of 0x100. The casts bring the sums back to 16 bits for the comparison.
    EXPECT_EQ(ram.r16(0xFEC5EA), uint16_t(s.x + 0x80)) << what << " view_centre_x";
    EXPECT_EQ(ram.r16(0xFEC544), uint16_t(s.x - 0x80)) << what << " grid_origin_x";
    for (uint32_t a : {0xFEC5BEu, 0xFEC5CEu, 0xFEC5FAu})
        EXPECT_EQ(ram.r16(a), 0x100) << what << " y at " << std::hex << a;
    // These follow from the y of 0x100, which is the same for all five starts: 0x1A0 is 0xA0 above
    // it, and the 0xC0 expected next is 0x40 below it.
    EXPECT_EQ(ram.r16(0xFEC5EE), 0x1A0) << what;
    EXPECT_EQ(ram.r16(0xFEC546), 0xC0) << what;
    // Map y 0x300, less the 512 that the whole-layer redraws of both layers step it down.
    EXPECT_EQ(ram.r16(0xFF293C), 0x100) << what;
    EXPECT_EQ(ram.r16(0xFF2944), 0x100) << what;
    for (uint32_t a : {0xFEC5BCu, 0xFEC5C0u, 0xFEC5CCu, 0xFEC5D0u})
        EXPECT_EQ(ram.r16(a), 0xABCD) << what << " fraction at " << std::hex << a;

    EXPECT_EQ(ram.r32(0xFF9060), s.script) << what;
    EXPECT_EQ(ram.r16(0xFEC60C), s.limit_y) << what;
    EXPECT_EQ(ram.r16(0xFEC60E), s.limit_left) << what;
    EXPECT_EQ(ram.r16(0xFEC610), s.limit_right) << what;
    EXPECT_EQ(ram.r16(0xFEC542), s.terrain) << what;
    EXPECT_EQ(ram.r32(0xFF8034), s.placement) << what;
    EXPECT_EQ(ram.r16(0xFF2920), s.result_offset) << what;
    // The starting time goes to two words, the running time at 0xFEC554 and a second one at
    // 0xFEC55C, and both must hold the same value when the routine ends.
    EXPECT_EQ(ram.r16(0xFEC554), s.time) << what;
    EXPECT_EQ(ram.r16(0xFEC55C), s.time) << what;
    EXPECT_EQ(ram.r16(0xFEC562), s.low_time_music) << what;
    EXPECT_EQ(ram.r16(0xFEC570), s.scene) << what;
    EXPECT_EQ(ram.r16(0xFEC1C2), s.scene) << what;
    EXPECT_EQ(ram.r16(0xFF2926), s.attr_bits) << what;
    EXPECT_EQ(ram.r16(0xFF2AAE), s.results_x) << what;
    EXPECT_EQ(ram.r16(0xFEC580), s.music) << what;
    EXPECT_EQ(ram.r16(0xFEC5A2), s.bounce_sound) << what;
    EXPECT_EQ(ram.r16(0xFF904A), s.back_layer) << what;

    EXPECT_EQ(bus_read32(0x380000), common_block) << what;
    EXPECT_EQ(bus_read32(0x3803FC), ~common_block) << what;
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bus_read32(palette_targets[i]), s.palettes[i]) << what << " block " << i;
        EXPECT_EQ(bus_read32(palette_targets[i] + 0x3FC), ~s.palettes[i]) << what << " block " << i;
    }
    EXPECT_EQ(bus_read32(0x380C00), 0x11223344u) << what << ": the kilobyte at 0x380C00 is kept";
    EXPECT_EQ(bus_read32(0x380FFC), 0x55667788u) << what;

    // Three of the starts have work of their own. Every start is tested against all three groups,
    // so one that clears or writes another's words fails just as one that forgets its own.
    bool structures = s.address == 0x0099F0, countdowns = s.address == 0x009ECC,
         walk_in = s.address == 0x00A080;
    for (uint32_t a : structure_words) EXPECT_EQ(ram.r16(a), structures ? 0 : 0x1111) << what;
    for (uint32_t a : countdown_longs) EXPECT_EQ(ram.r32(a), countdowns ? 0 : 0x22222222u) << what;
    for (uint32_t a : countdown_words) EXPECT_EQ(ram.r16(a), countdowns ? 0 : 0x3333) << what;
    const uint16_t walk_in_x[3] = {0x18C0, 0x1900, 0x1940};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ram.r16(0xFF2D90 + 2 * i), walk_in ? walk_in_x[i] : 0x4444)
            << what << " walk-in " << i;
    EXPECT_EQ(ram.r8(0xFEC03F), walk_in ? 0 : 0xFF) << what << " layer3_follows_camera";
    // The two values differ in bit 1 alone: 11 is binary 1011 and 9 is binary 1001.
    EXPECT_EQ(ram.r8(0xFF2953), walk_in ? 9 : 11) << what << " playfield_scroll_flags";
}

// A game running on a ROM with the marked palette blocks and, at the round start table, the
// five routines in reverse order, a bare return and an unknown address.
SyntheticRom start_rom() {
    SyntheticRom rom = flow_rom();
    mark_palette_blocks(rom);
    // Entries are longs, so the entry for i lies at byte offset 4 * i. In reverse order, offset 0
    // leads to the last start and offset 16 to the first, which a choice made by round number
    // instead of by table content would get wrong.
    for (uint32_t i = 0; i < 5; ++i) rom.put32(0x00974E + 4 * i, starts[4 - i].address);
    rom.put32(0x00974E + 20, 0x00A33E);
    rom.put32(0x00974E + 24, 0x0A0000);
    return rom;
}
struct StartFixture {
    // The ROM must be declared before the harness: members are built in declaration order, and the
    // harness is constructed from the ROM.
    SyntheticRom rom = start_rom();
    RoutineHarness h{rom};
    StartFixture() {
        capture_sound_commands();
        h.ram.w16(0xFEC54A, 0xFFFF); // a game runs: request_sound sends
    }
    // board_state outlives the fixture, so the hook has to be taken off here or it would stay
    // installed for whatever test runs next.
    ~StartFixture() { board_state.sound_command_hook = nullptr; }
};

TEST(RoundStart, EachStartRoutineWritesItsRound) {
    for (const Start& s : starts)
        for (bool demo : {false, true}) {
            std::string what = std::string(s.name) + (demo ? " in the demo" : " in a game");
            // A fresh fixture for each of the ten runs, so no marker, palette block or recorded
            // sound carries over from the previous start.
            StartFixture f;
            const RamView& ram = f.h.ram;
            ram.w16(0xFF9DDE, demo ? 0xFFFF : 0);
            plant_markers(ram);
            s.routine();
            expect_start(s, ram, what);
            std::vector<uint8_t> music;
            // The expected list is empty for a silent demo start and holds one id otherwise.
            // Comparing whole lists also catches a second, unwanted sound.
            if (!demo || s.music_in_demo) music.push_back(uint8_t(s.music));
            EXPECT_EQ(sound_commands(), music) << what;
        }
}

// The round start table alone decides which routine serves a round.
TEST(RoundStart, TheTableChoosesTheStartRoutine) {
    struct Case {
        const char* what;
        // A byte offset into the table of longs, hence the steps of four; 20 and 24 reach the two
        // entries after the five starts.
        uint16_t index;
        const Start* start; // null: only the round variables are reset
    };
    const Case cases[] = {
        {"index 0: the last routine", 0, &starts[4]},  {"index 4", 4, &starts[3]},
        {"index 8", 8, &starts[2]},                    {"index 12", 12, &starts[1]},
        {"index 16: the first routine", 16, &starts[0]}, {"index 20: a bare return", 20, nullptr},
        {"index 24: an unknown address", 24, nullptr},
    };
    for (const Case& c : cases) {
        StartFixture f;
        const RamView& ram = f.h.ram;
        plant_markers(ram);
        // Each start copies the common block over this long, so finding 0x99999999 afterwards
        // proves that no start routine ran.
        bus_write32(0x380000, 0x99999999);
        ram.w16(0xFEC57E, c.index);
        ram.w16(0xFEC554, 0x0999);
        // Planted non-zero so that its clearing shows the reset ran in every case, including those
        // where the table leads to no start.
        ram.w16(0xFEC556, 0xFFFF); // time_out_flag: cleared by the round variables' reset
        start_round();
        EXPECT_EQ(ram.r16(0xFEC556), 0) << c.what;
        if (c.start) {
            expect_start(*c.start, ram, c.what);
        } else {
            EXPECT_EQ(ram.r16(0xFEC554), 0x0999) << c.what << ": no start routine ran";
            EXPECT_EQ(bus_read32(0x380000), 0x99999999u) << c.what;
            EXPECT_TRUE(sound_commands().empty()) << c.what;
        }
    }
}

} // namespace
