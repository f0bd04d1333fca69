#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/runtime.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/text/text.h"
#include "tests/game/core_support.h"
#include "tests/support/harness.h"
#include "tests/support/routine_stand_ins.h"

using namespace core;
using text::hud_job_request;

namespace {

SyntheticRom boot_rom() {
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    for (uint32_t i = 0; i < 4; ++i)
        rom.put16(difficulty_table + 2 * i, uint16_t(0x0010 * (i + 1)));
    for (uint32_t i = 0; i < 8; ++i) {
        rom.put16(coinage_table + 4 * i, uint16_t(i + 1));        // coins per award
        rom.put16(coinage_table + 4 * i + 2, uint16_t(0x10 + i)); // credits per award
    }
    for (uint32_t i = 0; i < 84; ++i) rom.put32(ranking_defaults + 4 * i, 0x01000000u + i);
    for (uint32_t i = 0; i < 256; ++i) rom.put32(boot_palette + 4 * i, 0x00A00000u | i);
    return rom;
}

struct BootCase {
    const char* name;
    uint16_t dsw; // the DIP word as the port reads it (active low)
    uint16_t difficulty, ratio[4];
    uint8_t three_player;
    uint16_t flip_ctrl;
};

class CoreBoot : public BoardHooksTest {};

TEST_F(CoreBoot, LeavesWorkRamAsTheSwitchesSay) {
    const BootCase cases[] = {
        {"all switches off", 0xFFFF, 0x0010, {1, 1, 0x10, 0x10}, 0x00, 0x0010},
        // low 0x6B: coin A 3, coin B 5, flip; high 0x08: difficulty 2
        {"flip, coins 3 and 5, difficulty 2", uint16_t(~0x086B), 0x0030, {4, 6, 0x13, 0x15}, 0x00,
         0x0090},
        {"two credits to start", uint16_t(~0x04AB), 0x0020, {1, 1, 1, 1}, 0x00, 0x0010},
        // high 0x3C: separate chutes, three players, difficulty 3; coin B bits ignored
        {"separate chutes", uint16_t(~0x3C2A), 0x0040, {3, 3, 0x12, 0x12}, 0xFF, 0x0010},
    };
    for (const BootCase& c : cases) {
        SyntheticRom rom = boot_rom();
        ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
        capture_sound_commands();
        board_state.dsw_word = c.dsw;
        ram_write32(0xFF9000, 0xDEADBEEF); // cleared by the boot
        ram_write32(0xFEC100, 0xDEADBEEF);
        board_state.palette_ram[0x1000] = 0xAA; // cleared
        board_state.palette_ram[0x1800] = 0xAA; // past the cleared 6 KB: kept
        board_state.layer4_tilemap[0x10] = 0xAA;
        frame_harness_run(12);
        EXPECT_EQ(ram_read16(dip_inverted), uint16_t(~c.dsw)) << c.name;
        EXPECT_EQ(ram_read16(difficulty_offset), c.difficulty) << c.name;
        EXPECT_EQ(ram_read16(difficulty_offset_w), 2 * c.difficulty) << c.name;
        EXPECT_EQ(ram_read16(difficulty_offset_l), 4 * c.difficulty) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ram_read16(difficulty_offset_saved + 2 * i), c.difficulty << i) << c.name;
        // Three words each: the words after them stay as the clear left them.
        EXPECT_EQ(ram_read16(difficulty_offset_saved + 6), 0u) << c.name;
        EXPECT_EQ(ram_read8(difficulty_offset_l + 3), 0u) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ram_read16(coin_ratio + 2 * i), c.ratio[i]) << c.name << " ratio " << i;
        EXPECT_EQ(ram_read8(three_player_cabinet), c.three_player) << c.name;
        EXPECT_EQ(board_state.video_ctrl_a[0], c.flip_ctrl) << c.name;
        EXPECT_EQ(ram_read16(credit_sound_command), 0x0041u);
        EXPECT_EQ(ram_read16(sprite_latch_value_a), 0x0011u);
        EXPECT_EQ(ram_read16(sprite_latch_value_b), 0x0011u);
        // By now the boot notice page has taken over the HUD requests and layer control B; the
        // HUD runner has served the one-shot text clear and line-wipe restart of its 0xD020.
        EXPECT_EQ(ram_read16(hud_job_request), 0x1020u);
        EXPECT_EQ(ram_read16(back_layer_ctrl), 0x8888u);
        EXPECT_EQ(ram_read32(flow::stage_script_base), 0x0000E456u);
        EXPECT_EQ(ram_read16(flow::stage_script_step), 0x0034u);
        EXPECT_EQ(ram_read32(top_score), 0x00100000u);
        EXPECT_EQ(ram_read32(services::placement_list_ptr), 0x00016494u);
        EXPECT_EQ(ram_read32(ranking_table), 0x01000000u);
        EXPECT_EQ(ram_read32(ranking_table + 4 * 83), 0x01000053u);
        EXPECT_EQ(ram_read32(ranking_table + 4 * 84), 0u);
        EXPECT_EQ(ram_read32(0xFF9000), 0u);
        EXPECT_EQ(ram_read32(0xFEC100), 0u);
        EXPECT_EQ(board_state.palette_ram[0x1000], 0);
        EXPECT_EQ(board_state.palette_ram[0x1800], 0xAA);
        EXPECT_EQ(board_state.layer4_tilemap[0x10], 0);
        // Palette entry 7 of the boot palette, big-endian in palette RAM.
        EXPECT_EQ(board_state.palette_ram[4 * 7 + 1], 0xA0);
        EXPECT_EQ(board_state.palette_ram[4 * 7 + 3], 0x07);
        EXPECT_EQ(board_state.video_ctrl_b[5], 0x8888);
        EXPECT_EQ(board_state.video_ctrl_a[7], 0x2101);
        EXPECT_EQ(board_state.video_ctrl_b[7], 0x2101);
        EXPECT_EQ(board_runtime.status_register & 0x0700, 0x0500) << c.name;
        // The sound commands of the boot in order, the start commands two busy waits apart.
        ASSERT_EQ(sound_log().size(), 4u) << c.name;
        const uint8_t order[4] = {0xFF, 0x00, 0x01, 0x02};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sound_log()[i].command, order[i]) << c.name;
        const uint64_t spacing = 20 + 8 + 655364; // the write, the count load, the wait
        EXPECT_EQ(sound_log()[2].cycle - sound_log()[1].cycle, spacing);
        EXPECT_EQ(sound_log()[3].cycle - sound_log()[2].cycle, spacing);
        // The boot has handed over to the frame loop: the waits are counting frames.
        EXPECT_GT(ram_read16(vblank_count), 0u) << c.name;
    }
}

// The coin ratios' three paths, timed alone. Two credits to start: btst #7 20, its beq.s not
// taken 8, four move.w #1,abs.l of 20 and the bra.s past the table's ratios 10. Otherwise the
// beq.s is taken (10) to the table entry of coin A: move.b abs.l,d0 16, andi.w #7,d0 8,
// lsl.w #2,d0 10, lea (d16,pc),a0 8, adda.w d0,a0 8, move.w (a0),abs.l 20 twice and
// move.w 2(a0),abs.l 24 twice, btst #4 20; separate chutes take its bne.s (10); one chute goes
// on (8) to coin B's entry: move.b 16, lsr.b #1,d0 8, andi.w #$1C,d0 8, lea 8, adda.w 8,
// move.w (a0),abs.l 20, move.w 2(a0),abs.l 24.
TEST_F(CoreBoot, CoinRatiosTakeTheTimeOfTheirPath) {
    struct Case {
        const char* name;
        uint16_t dip; // inverted, as the boot keeps it
        uint16_t ratio[4];
        uint64_t cycles;
    };
    constexpr uint64_t coin_a = 16 + 8 + 10 + 8 + 8 + 20 + 20 + 24 + 24 + 20;
    const Case cases[] = {
        {"two credits to start", 0x00AB, {1, 1, 1, 1}, 20 + 8 + 4 * 20 + 10},
        {"separate chutes", 0x102A, {3, 3, 0x12, 0x12}, 20 + 10 + coin_a + 10},
        // coin A 3 (bits 0-2), coin B 5 (bits 3-5)
        {"one chute", 0x002A, {3, 6, 0x12, 0x15},
         20 + 10 + coin_a + 8 + 16 + 8 + 8 + 8 + 8 + 20 + 24},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = boot_rom();
        RoutineHarness h(rom, false);
        h.ram.w16(dip_inverted, c.dip);
        h.mark();
        set_coin_ratios();
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ram_read16(coin_ratio + 2 * i), c.ratio[i]) << c.name << " ratio " << i;
    }
}

TEST_F(CoreBoot, BoardResetBootsAgainWithTheNewSwitches) {
    SyntheticRom rom = boot_rom();
    ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr);
    frame_harness_run(12);
    ASSERT_EQ(ram_read16(dip_inverted), 0x8000u); // the power-on DIP word 0x7FFF
    ram_write16(credits, 0x05);
    board_state.dsw_word = uint16_t(~0x0040); // flip screen on
    request_board_reset();
    frame_harness_run(3); // in the middle of the boot again: the frame waits have not begun
    EXPECT_EQ(ram_read16(vblank_count), 0u);
    frame_harness_run(9);
    EXPECT_EQ(ram_read16(dip_inverted), 0x0040u);
    EXPECT_EQ(board_state.video_ctrl_a[0], 0x0090);
    EXPECT_EQ(ram_read16(credits), 0u);
    EXPECT_GT(ram_read16(vblank_count), 0u);
}

TEST_F(CoreBoot, ExceptionStubsHaltAndTheIgnoredInterruptReturns) {
    for (uint32_t a = 0x000100; a <= 0x000152; a += 8) {
        const char* name = m68k_registry_name(a == 0x000100 ? a : a + 2);
        ASSERT_NE(name, nullptr) << std::hex << a;
    }
    EXPECT_STREQ(m68k_registry_name(0x000108), "ignore_interrupt");
    EXPECT_STREQ(m68k_registry_name(0x00014A), "halt_on_exception");
    EXPECT_STREQ(m68k_registry_name(0x077C90), "game_reset_entry");
}


// The interrupt entered through a level-6 vector that names the ignored-interrupt entry: the
// request stays raised until it drops after `drop_after` entries.
int ignored_entries, ignored_drop_after;
uint32_t ignored_deepest;

void count_ignored_entry(uint32_t, uint64_t) {
    ++ignored_entries;
    ignored_deepest = std::max(ignored_deepest, board_runtime.irq_depth);
    if (ignored_entries == ignored_drop_after) board_state.irq_pending = false;
}

// The entry does not acknowledge: with the request still raised it is entered again at once,
// one entry after another (never nested). Each entry costs its acknowledge (49 to 58 cycles
// by the E-clock phase) and the 20 cycles of its return, which hands back the mask the program
// had; with the mask at 6 the interrupt is not taken at all.
TEST_F(CoreBoot, IgnoredInterruptReturnsToTheProgramsMask) {
    struct IgnoredCase {
        const char* name;
        uint16_t sr;
        uint64_t counter;
        int drop_after, entries;
        uint64_t end_counter;
        bool still_pending;
    };
    const IgnoredCase cases[] = {
        // t = 1006, phase 6: acknowledge 49, then the return's 20
        {"mask 0, one entry", 0x2000, 996, 1, 1, 996 + 49 + 20, false},
        // t = 1007, phase 7: acknowledge 58
        {"mask 5, one entry", 0x2500, 997, 1, 1, 997 + 58 + 20, false},
        // entries at 1045, 1115, 1185: acknowledges 49, 50, 50
        {"mask 0, three entries", 0x2000, 996, 3, 3, 996 + 3 * 20 + 49 + 50 + 50, false},
        {"mask 6 holds it", 0x2600, 996, 1, 0, 996, true},
    };
    SyntheticRom rom;
    rom.vblank_vector(0x000108);
    for (const IgnoredCase& c : cases) {
        RoutineHarness h(rom, false);
        ignored_entries = 0;
        ignored_drop_after = c.drop_after;
        ignored_deepest = 0;
        board_runtime.irq_hook = count_ignored_entry;
        board_runtime.status_register = c.sr;
        board_runtime.cycle_counter = c.counter;
        board_state.irq_pending = true;
        m68k_dispatch_interrupts();
        board_runtime.irq_hook = nullptr;
        EXPECT_EQ(ignored_entries, c.entries) << c.name;
        EXPECT_EQ(ignored_deepest, c.entries ? 1u : 0u) << c.name;
        EXPECT_EQ(board_runtime.cycle_counter, c.end_counter) << c.name;
        EXPECT_EQ(board_runtime.status_register, c.sr) << c.name;
        EXPECT_EQ(board_runtime.irq_depth, 0u) << c.name;
        EXPECT_EQ(board_runtime.irq_serial, uint32_t(c.entries)) << c.name;
        EXPECT_EQ(board_state.irq_pending, c.still_pending) << c.name;
        board_state.irq_pending = false;
    }
}
// The exception entry under test, entered by the stand-in reset entry with the blank admitted.
uint32_t halt_address;

void halt_entry(M68kRegs& regs) {
    m68k_write_sr(0x2500);
    ram_write16(0xFF9000, 1);
    m68k_registry_lookup(halt_address)(regs);
    ram_write16(0xFF9000, 2); // never reached
    for (;;) m68k_stop(0x2700); // an entry that returned: stopped, so the case's checks report
}

// The exception entry and its ten stubs each stop the processor for good with every interrupt
// masked.
TEST_F(CoreBoot, HaltedProgramStaysFrozen) {
    const uint32_t entries[] = {0x000100, 0x00010A, 0x000112, 0x00011A, 0x000122, 0x00012A,
                                0x000132, 0x00013A, 0x000142, 0x00014A, 0x000152};
    for (uint32_t a : entries) {
        halt_address = a;
        SyntheticRom rom;
        rom.vblank_vector(0x00015A);
        ASSERT_EQ(frame_harness_setup(rom, halt_entry), nullptr);
        frame_harness_run(5);
        EXPECT_EQ(board_runtime.status_register & 0x0700, 0x0700) << std::hex << a;
        EXPECT_EQ(ram_read16(vblank_count), 0u) << std::hex << a; // no blank is admitted
        EXPECT_EQ(ram_read16(0xFF9000), 1u) << std::hex << a;
    }
}

} // namespace
