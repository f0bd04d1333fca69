// The layer boss's movement steps: the guns turn to the step's heading, then the body (the
// controller and seven parts) moves by the step's velocity with layer 2 scrolled against it
// until a limit of the movement box is reached, then the guns go back to waiting.
#include "game/routine.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t phase_table = 0x033CCE; // ROM longs by phase
constexpr uint32_t part_aa0 = 0x38;        // long of the controller
constexpr uint32_t part_ac0 = 0x40;        // long of the controller
constexpr uint32_t gun_step = 0x40;        // word of a gun: the step number
constexpr uint32_t gun_word_4a = 0x4A;     // word of a gun, cleared at each step end
constexpr uint32_t cannon_fire_mark = 0x40; // word of the hit part

const uint32_t phase_addresses[] = {0x033D04, 0x033D44, 0x033D64, 0x033E3C, 0x033E6C};
const M68kCallSet phase_set = {phase_addresses, 5};

// add.l d0,field(a1) for one object of the group.
void move_one(uint32_t a, uint32_t field, uint32_t velocity) {
    object_write32(a, field, object_read32(a, field) + velocity);
    charge(24); // add.l d0,field(a1)
}

// Adds the velocity to one position long of the whole body.
void layer_boss_move_group(uint32_t velocity, uint32_t field, uint32_t a0) {
    move_one(a0, field, velocity);
    move_one(object_read32(a0, part_aa0), field, velocity);
    charge(16); // movea.l $38(a0),a1
    move_one(held(layer_boss_hit_part), field, velocity);
    move_one(object_read32(a0, part_ac0), field, velocity);
    charge(16); // movea.l $40(a0),a1
    move_one(held(layer_boss_gun_1), field, velocity);
    move_one(held(layer_boss_gun_2), field, velocity);
    // Each side's two loads are two sequences: the one that follows the branch jumps past the
    // other to the add with bra.s, the form of the family's other two-way steps.
    uint8_t flags = ram_read8(layer_boss_side_flags);
    charge(20); // btst #2,layer_boss_side_flags
    uint32_t side_1 = 0;
    if (bne_s((flags & 0x04) != 0)) { // bne.s
        side_1 = held(layer_boss_side_1_replacement);
    } else {
        side_1 = held(layer_boss_side_1);
        charge_bra(); // bra.s past the replacement's load
    }
    move_one(side_1, field, velocity);
    charge(20); // btst #3,layer_boss_side_flags
    uint32_t side_2 = 0;
    if (beq_s((flags & 0x08) == 0)) { // beq.s
        side_2 = held(layer_boss_side_2);
    } else {
        side_2 = held(layer_boss_side_2_replacement);
        charge_bra(); // bra.s past the plain load
    }
    move_one(side_2, field, velocity);
    cycle_charge_return();
}

// Both guns: state word and step number.
void give_guns(uint16_t state, uint16_t step) {
    for (uint32_t gun : {layer_boss_gun_1, layer_boss_gun_2}) {
        uint32_t a1 = held(gun);
        object_write16(a1, gun_step, step);
        object_write16(a1, slot::state, state);
        charge(12 + 16); // move.w d0,$40(a1); move.w #4,$20(a1)
    }
}

// 0x033D04, phase 0: hands a pending step to the guns.
void layer_boss_step_start_guns(M68kRegs&) {
    uint16_t step = ram_read16(layer_boss_step_index);
    charge(16); // move.w layer_boss_step_index,d0; beq.s
    if (beq_s(step == 0)) return cycle_charge_return();
    store_word(layer_boss_step_phase, 4);
    uint32_t gun_1 = held(layer_boss_gun_1);
    charge(16); // cmpi.w #32,$20(a1); bge.s
    if (bge_s(rt::ge_w(object_read16(gun_1, slot::state), 32))) return cycle_charge_return();
    give_guns(4, step);
    store_word(layer_boss_guns_ready, 0);
    cycle_charge_return();
}

// 0x033D44, phase 4: waits for both guns on their heading.
void layer_boss_step_wait_guns(M68kRegs& r) {
    charge(20); // cmpi.w #$FFFF,layer_boss_guns_ready; bne.s
    if (bne_s(ram_read16(layer_boss_guns_ready) != 0xFFFF)) {
        return cycle_charge_return();
    }
    store_word(layer_boss_step_phase, 8);
    store_word(layer_boss_guns_ready, 0);
    sound_word(r, 0x57);
    cycle_charge_return();
}

// Ends the running step, marking a limit bit (none for 0xFF).
void end_step(Imm8 bit) {
    store_word(layer_boss_step_phase, 12);
    store_word(layer_boss_step_index, 0);
    if (bit.value != 0xFF) {
        const uint8_t mask = uint8_t(1u << (bit.value & 7u));
        ram_write8(layer_boss_bound_hits, uint8_t(ram_read8(layer_boss_bound_hits) | mask));
        charge(24); // bset #n,layer_boss_bound_hits
    }
}

// One axis of a move: false when the step ended at a limit of that axis.
bool move_axis(uint32_t a0, uint32_t velocity_address, uint32_t field, uint32_t min_address,
               uint32_t max_address, Imm8 min_bit, Imm8 max_bit, uint32_t scroll,
               uint32_t job_scroll) {
    uint32_t v = ram_read32(velocity_address);
    uint16_t pos = object_read16(a0, field);
    if (bmi_s(tst_l(v))) { // bmi.s to the negative arm, on the flags of the caller's tst.l
        int16_t d = int16_t(ram_read16(min_address) - pos);
        charge(16 + 12); // move.w min,d1; sub.w field(a0),d1
        if (!bmi_s(d < 0)) { // bmi.s move
            end_step(min_bit);
            return false;
        }
    } else {
        int16_t d = int16_t(ram_read16(max_address) - pos);
        charge(16 + 12); // move.w max,d1; sub.w field(a0),d1
        if (!bpl_s(d >= 0)) { // bpl.s move
            end_step(max_bit);
            return false;
        }
    }
    charge_bsr_w();
    layer_boss_move_group(v, field, a0);
    uint32_t s = ram_read32(scroll) - v;
    ram_write32(scroll, s);
    ram_write16(job_scroll, uint16_t(s >> 16));
    // move.l scroll,d1; sub.l d0,d1; move.l d1,scroll; swap d1; move.w d1,job_scroll
    charge(20 + 8 + 20 + 4 + 16);
    return true;
}

// 0x033D64, phase 8: one frame of movement.
void layer_boss_step_move(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t cannon = held(layer_boss_hit_part);
    charge(12); // tst.w $40(a1); bne.s end
    if (bne_s(object_read16(cannon, cannon_fire_mark) != 0)) {
        end_step(0xFF);
        return cycle_charge_return();
    }
    charge(20); // tst.l layer_boss_step_dx; beq.s
    if (!beq_s(ram_read32(layer_boss_step_dx) == 0)) {
        if (!move_axis(a0, layer_boss_step_dx, slot::x, layer_boss_min_x, layer_boss_max_x, 2, 3,
                       layer_boss_scroll_x, core::job_scroll_2_x)) {
            return cycle_charge_return();
        }
    }
    charge(20); // tst.l layer_boss_step_dy; beq.s
    if (beq_s(ram_read32(layer_boss_step_dy) == 0)) return cycle_charge_return();
    move_axis(a0, layer_boss_step_dy, slot::y, layer_boss_min_y, layer_boss_max_y, 0, 1,
              layer_boss_scroll_y, core::job_scroll_2_y);
    cycle_charge_return();
}

// 0x033E3C, phase 12: the guns go back to waiting.
void layer_boss_step_end(M68kRegs&) {
    for (uint32_t gun : {layer_boss_gun_1, layer_boss_gun_2}) {
        uint32_t a1 = held(gun);
        object_write16(a1, slot::state, 4);
        object_write16(a1, gun_step, 0);
        object_write16(a1, gun_word_4a, 0);
        charge(16 + 16 + 16); // move.w #4,$20(a1); clr.w $40(a1); clr.w $4A(a1)
    }
    store_word(layer_boss_step_phase, 0);
    cycle_charge_return();
}

} // namespace

namespace t032e7c_steps {

void layer_boss_run_step_phase(M68kRegs& r) {
    dispatch_offset<register_steps::StateLoad::ram>(r, phase_table,
                                                    ram_read16(layer_boss_step_phase), phase_set);
    uint32_t a0 = r.a[0];
    ram_write16(layer_boss_last_x, object_read16(a0, slot::x));
    ram_write16(layer_boss_last_y, object_read16(a0, slot::y));
    charge(24 + 24); // move.w $08(a0),layer_boss_last_x; move.w $0C(a0),layer_boss_last_y
    cycle_charge_return();
}

} // namespace t032e7c_steps

M68K_ROUTINE(0x033D04, layer_boss_step_start_guns);
M68K_ROUTINE(0x033D44, layer_boss_step_wait_guns);
M68K_ROUTINE(0x033D64, layer_boss_step_move);
M68K_ROUTINE(0x033E3C, layer_boss_step_end);
