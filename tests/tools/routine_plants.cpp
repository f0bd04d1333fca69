#include "tests/tools/routine_plants.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "board/m68k.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/results.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t05e384/homing_local.h"

namespace {

// The routines called directly. The title's hold and outro wait for the frame's end first, and
// end (entered with their timer at 1) in the next frame.
void title_hold(M68kRegs&) { run_title_hold(); }
void title_outro(M68kRegs&) { run_title_outro(); }
// The ending's loop runs each player's step on the player's slot (a0).
void player_ending_step(M68kRegs& r) { run_player_ending_step(r.a[0]); }

constexpr DirectRoutine direct[] = {
    {"run_player_ending_step", m68k_thunk<player_ending_step>, 1},
    {"run_title_hold", m68k_thunk<title_hold>, 3},
    {"run_title_outro", m68k_thunk<title_outro>, 3},
};

// Values of the slot that a0 holds.
void slot8(const M68kRegs& regs, uint32_t field, uint8_t value) {
    ram_write8(regs.a[0] + field, value);
}

// Every object slot free.
void free_slots() {
    for (uint32_t n = 0; n < object_slot_count; ++n)
        for (uint32_t k = 0; k < object_slot_size; ++k) ram_write8(object_slot_address(n) + k, 0);
}

// The title phase entered with its timer at 1, with or without credits, on a scene without
// objects.
void title_frame(uint16_t credits) {
    free_slots();
    ram_write32(sprite_list_end_a, sprite_list_a); // the lists as the last frame closed them
    ram_write32(sprite_list_end_b, sprite_list_b);
    for (uint32_t i = 0; i < draw_order_count; ++i) // the draw order of the free slots
        ram_write32(draw_order_table + 4 * i, object_slot_address(3 + i));
    ram_write16(attract::title_phase_timer, 1);
    ram_write16(core::total_credits, credits);
}

namespace seeker = t05e384_steps::seeker;

// 0x05ED82: its step timer run out, the move step's contact guard run out and the probe
// blocked (the tripled velocity), or not blocked.
void seeker_reaim(const M68kRegs& regs, uint8_t probe) {
    slot8(regs, seeker::step_timer, 0);
    slot8(regs, seeker::contact_guard, 0);
    slot8(regs, seeker::probe_result, probe);
}

void slot16(const M68kRegs& regs, uint32_t field, uint16_t value) {
    ram_write16(regs.a[0] + field, value);
}

// The cell of the lottery digits, one a player (0xFFFF for one not taking part).
void lottery_digits(uint16_t p1, uint16_t p2, uint16_t p3) {
    ram_write16(results::lottery_digits, p1);
    ram_write16(results::lottery_digits + 2, p2);
    ram_write16(results::lottery_digits + 4, p3);
}

// 0x04B35C in the lottery's seek (state 100), the cursor on `cell`, the target elsewhere.
void lottery_seek(M68kRegs& r, uint16_t cell) {
    slot16(r, results::sequencer_field::state, 100);
    slot16(r, results::sequencer_field::cursor, cell);
    slot8(r, results::sequencer_field::target, 11);
}

// 0x04B35C judging (state 32, its timer out), the players `in` taking part, `shot` the players
// whose shot is down this frame, the roll at `index` with `passes` passes left.
void judgement(M68kRegs& r, uint8_t in, uint8_t shot, uint8_t index, uint8_t passes) {
    slot16(r, results::sequencer_field::state, 32);
    slot16(r, results::sequencer_field::timer_b, 0);
    slot8(r, results::sequencer_field::roll_index, index);
    slot8(r, results::sequencer_field::roll_passes, passes);
    ram_write8(results::players, in);
    for (uint32_t p = 0; p < 3; ++p)
        ram_write8(core::player_inputs_new + 3 - p, shot & (1u << p) ? 0x10 : 0);
    ram_write16(flow::results_start_x, 0x500);
    ram_write8(core::three_player_cabinet, 0);
    for (uint32_t p = 0; p < 3; ++p) ram_write32(results::player_values + 4 * p, 0x1000 * (p + 1));
}

// The roll's planted entries: nonzero longs to this offset, where its zero long ends it.
constexpr uint8_t roll_end = 0x20;

// A player's ending step in `state`, its timer at `timer`, its list at `index`, ranked `rank`.
void ending_step(M68kRegs& r, uint16_t state, uint16_t timer, uint16_t index, uint16_t rank) {
    slot16(r, player_ending::state, state);
    slot16(r, player_ending::timer, timer);
    slot16(r, player_ending::list_index, index);
    slot16(r, player_ending::rank, rank);
    slot16(r, player_ending::panel_offset, 2);
}

// The planted tile lists of the panel steps: eight tiles, then their end word.
constexpr uint16_t panel_end = 16;

constexpr PlantedBoard planted[] = {
    {"run_title_hold", "no credits", [](M68kRegs&) { title_frame(0); }},
    {"run_title_hold", "credits: the hold ends", [](M68kRegs&) { title_frame(2); }},
    {"run_title_outro", "no credits", [](M68kRegs&) { title_frame(0); }},
    {"run_title_outro", "credits: no message", [](M68kRegs&) { title_frame(2); }},
    {"05ED82", "contact: tripled", [](M68kRegs& r) { seeker_reaim(r, 1); }},
    {"05ED82", "contact guard out, no contact", [](M68kRegs& r) { seeker_reaim(r, 0); }},
    {"04B35C", "lottery step: the cell left marked",
     [](M68kRegs& r) { lottery_seek(r, 3), lottery_digits(0xFFFF, 3, 0xFFFF); }},
    {"04B35C", "lottery step: the cell left unmarked",
     [](M68kRegs& r) { lottery_seek(r, 3), lottery_digits(2, 0xFFFF, 4); }},
    {"04B35C", "lottery step: the wrap to cell 0, cell 9 left marked",
     [](M68kRegs& r) { lottery_seek(r, 9), lottery_digits(1, 0xFFFF, 9); }},
    {"04B35C", "lottery step: from cell 0, on the target",
     [](M68kRegs& r) { lottery_seek(r, 0), lottery_digits(0, 0xFFFF, 0xFFFF),
                       slot8(r, results::sequencer_field::target, 1); }},
    {"04B35C", "judgement: the roll shows its next entry",
     [](M68kRegs& r) { judgement(r, 1, 0, 4, 2); }},
    {"04B35C", "judgement: the roll's end, a pass left",
     [](M68kRegs& r) { judgement(r, 1, 0, roll_end, 2); }},
    {"04B35C", "judgement: the roll's end, the last pass: one player judged",
     [](M68kRegs& r) { judgement(r, 1, 0, roll_end, 0); }},
    {"04B35C", "judgement: a shot, one player against the score",
     [](M68kRegs& r) { judgement(r, 2, 2, 4, 3), ram_write32(flow::required_score, 0x1500); }},
    {"04B35C", "judgement: a shot, one player in the final scene",
     [](M68kRegs& r) { judgement(r, 4, 4, 4, 3), ram_write16(flow::results_start_x, 0x600); }},
    {"04B35C", "judgement: a shot, two players ranked",
     [](M68kRegs& r) { judgement(r, 3, 1, 4, 3); }},
    {"04B35C", "judgement: a shot, three players on a three-player cabinet",
     [](M68kRegs& r) { judgement(r, 7, 4, 4, 3), ram_write8(core::three_player_cabinet, 1); }},
    {"04B35C", "judgement: a shot, two players in the final scene",
     [](M68kRegs& r) { judgement(r, 5, 1, 4, 3), ram_write16(flow::results_start_x, 0x600); }},
    {"run_player_ending_step", "result panel: the timer runs",
     [](M68kRegs& r) { ending_step(r, 32, 3, 0, 2); }},
    {"run_player_ending_step", "result panel opens by a tile",
     [](M68kRegs& r) { ending_step(r, 32, 0, 4, 2); }},
    {"run_player_ending_step", "result panel open: the frame and text",
     [](M68kRegs& r) { ending_step(r, 32, 0, panel_end, 2); }},
    {"run_player_ending_step", "result panel closes by a tile",
     [](M68kRegs& r) { ending_step(r, 36, 0, 2, 2); }},
    {"run_player_ending_step", "result panel closed",
     [](M68kRegs& r) { ending_step(r, 36, 0, panel_end, 2); }},
    {"run_player_ending_step", "band opens by a tile, second rank",
     [](M68kRegs& r) { ending_step(r, 44, 0, 6, 2); }},
    {"run_player_ending_step", "band by a tile, first rank: no fill",
     [](M68kRegs& r) { ending_step(r, 48, 0, 6, 1); }},
    {"run_player_ending_step", "band open, second rank: the block erased",
     [](M68kRegs& r) { ending_step(r, 48, 0, panel_end, 2); }},
    {"run_player_ending_step", "band open, first rank",
     [](M68kRegs& r) { ending_step(r, 44, 0, panel_end, 1); }},
    {"run_player_ending_step", "band closes by a tile, third rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, 8, 3); }},
    {"run_player_ending_step", "band closed, first rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, panel_end, 1); }},
    {"run_player_ending_step", "band closed, second rank",
     [](M68kRegs& r) { ending_step(r, 52, 0, panel_end, 2); }},
    {"run_player_ending_step", "winner's picture by a tile",
     [](M68kRegs& r) { ending_step(r, 68, 0, 10, 1); }},
    {"run_player_ending_step", "winner's picture shown",
     [](M68kRegs& r) { ending_step(r, 68, 0, panel_end, 1); }},
    {"run_player_ending_step", "winner's band closes by a tile",
     [](M68kRegs& r) { ending_step(r, 72, 0, 12, 1); }},
    {"run_player_ending_step", "winner's band closed",
     [](M68kRegs& r) { ending_step(r, 72, 0, panel_end, 1); }},
};

// The long at `address` of the ROM image, as the program reads it (high byte first).
void put_rom_long(std::vector<uint8_t>& rom, uint32_t address, uint32_t value) {
    for (int k = 0; k < 4; ++k) rom[address + k] = uint8_t(value >> (24 - 8 * k));
}

} // namespace

const uint8_t* planted_rom(const uint8_t* seeded) {
    static const std::vector<uint8_t> rom = [seeded] {
        std::vector<uint8_t> image(seeded, seeded + program_rom_size);
        // Each pointer of the speed tables and of the speed-code sectors leads to 256 seeded
        // bytes of its own.
        for (uint32_t i = 0; i < 16; ++i)
            put_rom_long(image, services::speed_table_pointers + 4 * i, 0x010000 + 0x100 * i);
        for (uint32_t i = 0; i < 64; ++i)
            put_rom_long(image, services::speed_code_sectors + 4 * i, 0x011000 + 0x100 * i);
        // The number roll: entries of 0x11 to its end, then its zero long.
        for (uint32_t i = 0; i < roll_end; i += 4)
            put_rom_long(image, results::roll_table + i, 0x11 * (i + 4));
        put_rom_long(image, results::roll_table + roll_end, 0);
        // The panel steps' tile lists: eight tiles each, then their end word.
        for (uint32_t list : {ending::panel_open_tiles, ending::panel_close_tiles})
            for (uint32_t i = 0; i <= panel_end; i += 2) {
                uint16_t tile = i == panel_end ? 0 : uint16_t(0x2100 + i);
                image[list + i] = uint8_t(tile >> 8);
                image[list + i + 1] = uint8_t(tile);
            }
        return image;
    }();
    return rom.data();
}

std::span<const DirectRoutine> direct_routines() { return direct; }

std::span<const PlantedBoard> planted_boards() { return planted; }
