// The layer boss controller: its handler with the state dispatch and the frame tail (ending
// machine, movement step, alternating attack, colour cycle, step frame count), its set-up and
// the loading of a movement step.
#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t state_table = 0x032E18;      // ROM: 21 longs by state
constexpr uint32_t difficulty_table = 0x032E6C; // ROM: word interval, word rest reload
constexpr uint32_t step_table = 0x032D5C;       // ROM: long dx, long dy per step number
constexpr uint32_t boss_colours = 0x032DD4;     // ROM: sparse colour list
constexpr uint32_t colour_lists = 0x033514;     // ROM: four longs, colour list addresses
constexpr uint32_t boss_palette_1 = palette_ram + 0x1780; // entries 0x5E0 and 0x5F0
constexpr uint32_t boss_palette_2 = palette_ram + 0x17C0;
constexpr uint32_t cycle_palette = palette_ram + 0x07C0;

constexpr uint32_t part_aa0 = 0x38; // long: the 0x2AA0 part
constexpr uint32_t part_ac0 = 0x40; // long: the 0x2AC0 part
constexpr uint32_t recoil_part = 0x48;  // long of the hit part: moves with it
constexpr uint32_t anchor_part = 0x4C;  // long of the hit part: the part it returns to
constexpr uint32_t shot_mark = 0x40;    // word of the 0x2C40 part
constexpr uint32_t attacker_state = 0x30; // word of a replacement part: 16 starts its attack

const uint32_t state_addresses[] = {
    0x032E9E, 0x032FB0, 0x033002, 0x033018, 0x033066, 0x03307A, 0x0330A2,
    0x0330DC, 0x033100, 0x033118, 0x033144, 0x033176, 0x0331A8, 0x0331CC,
    0x03320C, 0x03324C, 0x033278, 0x0332AA, 0x0332DC, 0x033306, 0x03332C,
};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 21);
const M68kCallSet state_set = {state_addresses, 21};

// movea.l #source,a0; movea.l #destination,a1; jsr copy_long_list (the object register kept
// on the stack around it).
void copy_colours(M68kRegs& r, Imm32 source, Imm32 destination) {
    uint32_t a0 = r.a[0];
    r.a[0] = source.value;
    r.a[1] = destination.value;
    charge(12 + 12 + 12); // move.l a0,-(sp); movea.l #source,a0; movea.l #destination,a1
    charge_jsr_abs_l();
    copy_long_list(r.d[0], r.a[0], r.a[1]);
    r.a[0] = a0;
    charge(12); // movea.l (sp)+,a0
}
// The same with the source list read from a table into a0 (charged by the caller): only the
// save of the object register and movea.l #destination,a1 before the call.
void copy_colours_from_a0(M68kRegs& r, uint32_t object, Imm32 destination) {
    r.a[1] = destination.value;
    charge(12 + 12); // move.l a0,-(sp); movea.l #destination,a1
    charge_jsr_abs_l();
    copy_long_list(r.d[0], r.a[0], r.a[1]);
    r.a[0] = object;
    charge(12); // movea.l (sp)+,a0
}

// 0x032E9E: clears the block, takes the difficulty words, spawns the eight parts, loads the
// colours. The spawns are not tested: a part that found no slot is address 0, whose writes go
// nowhere.
void layer_boss_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.a[1] = block_first;
    charge(12 + 4); // lea block,a1; moveq #56,d0
    uint32_t count = block_size / 2 - 1;
    for (uint32_t i = 0;; i += 2) {
        ram_write16(block_first + i, 0);
        charge(12); // clr.w (a1)+; dbf d0,loop (57 words)
        if (!charge_dbcc(count)) break;
    }
    uint16_t d = ram_read16(core::difficulty_offset_l);
    r.d[0] = set_low_word(r.d[0], d);
    charge(16); // move.w difficulty_offset_l,d0
    uint16_t interval = data16(difficulty_table + sign_extend16(d));
    ram_write16(layer_boss_fire_interval, interval);
    ram_write16(layer_boss_volley_timer, interval);
    ram_write16(layer_boss_rest_reload, data16(difficulty_table + 2 + sign_extend16(d)));
    // lea difficulty_table,a1; move.w 0(a1,d0.w),layer_boss_fire_interval;
    // move.w 0(a1,d0.w),layer_boss_volley_timer; move.w 2(a1,d0.w),layer_boss_rest_reload
    charge(12 + 3 * 26);

    spawn_offset_untested(r, 0x2AA0, 0, 0);
    put_address(a0, part_aa0, r.a[1]);
    spawn_offset_untested(r, 0x2AB0, 0, 0);
    ram_write32(layer_boss_hit_part, r.a[1]);
    charge(20); // move.l a1,layer_boss_hit_part
    spawn_offset_untested(r, 0x2AC0, 0, 0);
    put_address(a0, part_ac0, r.a[1]);
    uint32_t cannon = held(layer_boss_hit_part);
    r.a[1] = cannon;
    object_write32(cannon, anchor_part, object_read32(a0, part_ac0));
    object_write32(cannon, recoil_part, object_read32(a0, part_aa0));
    charge(2 * 28); // move.l $40(a0),$4C(a1); move.l $38(a0),$48(a1)

    spawn_record_untested(r, 0x2C40);
    object_write32(r.a[1], slot::vel_y, 0xFFFC0000);
    object_write16(r.a[1], shot_mark, 0x7FFF);
    charge(24 + 16); // move.l #$FFFC0000,$2C(a1); move.w #$7FFF,$40(a1)
    key_max(r, r.a[1]);
    spawn_record_untested(r, 0x2A80);
    ram_write32(layer_boss_side_1, r.a[1]);
    object_write8(r.a[1], slot::heading, 0x80);
    charge(20 + 16); // move.l a1,layer_boss_side_1; move.b #$80,$25(a1)
    spawn_record_untested(r, 0x2A90);
    ram_write32(layer_boss_side_2, r.a[1]);
    object_write8(r.a[1], slot::heading, 0x80);
    charge(20 + 16); // move.l a1,layer_boss_side_2; move.b #$80,$25(a1)
    spawn_record_untested(r, 0x2AD0);
    ram_write32(layer_boss_gun_1, r.a[1]);
    object_write8(r.a[1], slot::spawn_param,
                  uint8_t(object_read8(r.a[1], slot::spawn_param) | 0x80));
    object_write8(r.a[1], slot::heading, 0x40);
    charge(20 + 20 + 16); // move.l a1,layer_boss_gun_1; ori.b #$80,$10(a1); move.b #$40,$25(a1)
    spawn_record_untested(r, 0x2AE0);
    ram_write32(layer_boss_gun_2, r.a[1]);
    object_write8(r.a[1], slot::heading, 0x40);
    charge(20 + 16); // move.l a1,layer_boss_gun_2; move.b #$40,$25(a1)

    put16(a0, slot::state, 4);
    ram_write32(layer_boss_slot, a0);
    charge(20); // move.l a0,layer_boss_slot
    copy_colours(r, boss_colours, boss_palette_1);
    copy_colours(r, boss_colours, boss_palette_2);
    cycle_charge_return();
}

// Once both side parts are replaced, the replacements attack in turn.
void layer_boss_attack_pair_tick(M68kRegs&) {
    uint8_t flags = ram_read8(layer_boss_side_flags);
    charge(20); // btst #2,layer_boss_side_flags; beq.s
    if (beq_s((flags & 0x04) == 0)) return cycle_charge_return();
    charge(20); // btst #3,layer_boss_side_flags; beq.s
    if (beq_s((flags & 0x08) == 0)) return cycle_charge_return();
    if (!ram_count_below_zero(layer_boss_volley_timer)) return cycle_charge_return();
    uint32_t p = ram_read32(layer_boss_attacker_next);
    ram_write32(layer_boss_attacker_next, ram_read32(layer_boss_attacker_after));
    ram_write32(layer_boss_attacker_after, p);
    charge(20 + 36 + 20); // movea.l next,a1; move.l after,next;; move.l a1,after
    object_write16(p, attacker_state, 16);
    charge(16); // move.w #16,$30(a1)
    uint16_t h = uint16_t(int16_t(ram_read16(layer_boss_fire_interval)) >> 1);
    charge(16 + 8); // move.w layer_boss_fire_interval,d0; asr.w #1,d0
    uint16_t reload = h;
    charge(20); // cmpi.w #16,state; bge.s
    if (!bge_s(rt::ge_w(ram_read16(layer_boss_state), 16))) {
        reload = uint16_t(h + uint16_t(int16_t(h) >> 1));
        charge(4 + 8 + 4); // move.w d0,d1; asr.w #1,d1; add.w d1,d0
    }
    ram_write16(layer_boss_volley_timer, reload);
    charge(16); // move.w d0,layer_boss_volley_timer
    cycle_charge_return();
}

// One colour step every 13 frames, through the four lists of 0x033514.
void layer_boss_colour_cycle(M68kRegs& r) {
    if (!ram_count_below_zero(layer_boss_colour_timer)) return cycle_charge_return();
    ram_write16(layer_boss_colour_timer, 12);
    charge(20); // move.w #12,layer_boss_colour_timer
    uint16_t i = uint16_t((ram_read16(layer_boss_colour_index) + 4) & 0x0C);
    ram_write16(layer_boss_colour_index, i);
    // move.w layer_boss_colour_index,d0; addq.w #4,d0; andi.w #$C,d0;
    // move.w d0,layer_boss_colour_index
    charge(16 + 4 + 8 + 16);
    uint32_t object = r.a[0];
    r.a[0] = data32(colour_lists + i);
    charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a0
    copy_colours_from_a0(r, object, cycle_palette);
    cycle_charge_return();
}

} // namespace

void load_scene_step_pointers(uint32_t d0) {
    uint16_t n = uint16_t(d0);
    ram_write16(layer_boss_block::layer_boss_step_index, n);
    charge(16); // move.w d0,layer_boss_step_index
    uint32_t offset = uint32_t(n) * 8;
    charge(12 + 12); // lsl.w #3,d0; lea table,a1
    ram_write32(layer_boss_block::layer_boss_step_dx, data32(step_table + sign_extend16(offset)));
    ram_write32(layer_boss_block::layer_boss_step_dy,
                data32(step_table + 4 + sign_extend16(offset)));
    charge(34 + 34); // move.l 0(a1,d0.w),$FF2A44.l; move.l 4(a1,d0.w),$FF2A48.l
    ram_write16(layer_boss_block::layer_boss_step_phase, 0);
    ram_write16(layer_boss_block::layer_boss_step_frames, 0);
    charge(2 * 20); // clr.w phase; clr.w frames
    cycle_charge_return();
}

// 0x032E7C: the layer boss controller's handler: its state routine, then the ending machine,
// the movement step, the alternating attack, the colour cycle and the step frame count
void layer_boss_update(M68kRegs& r) {
    dispatch_offset(r, state_table, object_read16(r.a[0], slot::state), state_set);
    charge_bsr_w();
    layer_boss_ending_machine(r);
    charge_bsr_w();
    layer_boss_run_step_phase(r);
    charge_bsr_w();
    layer_boss_attack_pair_tick(r);
    charge_bsr_w();
    layer_boss_colour_cycle(r);
    ram_write16(layer_boss_step_frames, uint16_t(ram_read16(layer_boss_step_frames) + 1));
    charge(20); // addq.w #1,layer_boss_step_frames
    cycle_charge_return();
}

M68K_ROUTINE(0x032E7C, layer_boss_update);
M68K_ROUTINE(0x032E9E, layer_boss_setup);
