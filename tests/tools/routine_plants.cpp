#include "tests/tools/routine_plants.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "board/m68k.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t05e384/homing_local.h"

namespace {

// The routines called directly. The title's hold and outro wait for the frame's end first, and
// end (entered with their timer at 1) in the next frame.
void title_hold(M68kRegs&) { run_title_hold(); }
void title_outro(M68kRegs&) { run_title_outro(); }

constexpr DirectRoutine direct[] = {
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

constexpr PlantedBoard planted[] = {
    {"run_title_hold", "no credits", [](M68kRegs&) { title_frame(0); }},
    {"run_title_hold", "credits: the hold ends", [](M68kRegs&) { title_frame(2); }},
    {"run_title_outro", "no credits", [](M68kRegs&) { title_frame(0); }},
    {"run_title_outro", "credits: no message", [](M68kRegs&) { title_frame(2); }},
    {"05ED82", "contact: tripled", [](M68kRegs& r) { seeker_reaim(r, 1); }},
    {"05ED82", "contact guard out, no contact", [](M68kRegs& r) { seeker_reaim(r, 0); }},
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
        return image;
    }();
    return rom.data();
}

std::span<const DirectRoutine> direct_routines() { return direct; }

std::span<const PlantedBoard> planted_boards() { return planted; }
