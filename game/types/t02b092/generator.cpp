// The enemy generator's handler: a jump to the state routine named in the ROM state table,
// and the handler's own short states (empty states, palette lists that end the object, the
// tile-block painters, draw-key resets, a count-up, the gauges and the flash set-ups).
#include <utility>

#include "game/objects/call_steps.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/generator_local.h"
#include "game/types/t02b092/t02b092.h"

using namespace rt;
using namespace enemy_generator;

namespace {

constexpr uint32_t generator_state_table = 0x02BFEE; // ROM longs by state

constexpr uint32_t up_count = 0x36;      // word: the count-up's calls, freed at 64
constexpr uint32_t blink_count = 0x36;   // word: the palette blink's count
constexpr uint32_t blink_group = 0x32;   // word: the palette group the blink applies

// Every state routine the handler can reach, sorted ascending.
const uint32_t generator_state_addresses[] = {
    0x02BFE8, 0x02BFEA, 0x02C14E, 0x02C162, 0x02C176, 0x02C18A, 0x02C194, 0x02C378, 0x02C3D6,
    0x02C3F8, 0x02C3FA, 0x02C4CA, 0x02C4D4, 0x02C4DE, 0x02C506, 0x02C516, 0x02C526, 0x02C536,
    0x02C546, 0x02C558, 0x02C5EE, 0x02C6BC, 0x02C6EE, 0x02C71E, 0x02C74E, 0x02C7A4, 0x02C7FA,
    0x02C85C, 0x02C8B4, 0x02C8F8, 0x02C930, 0x02C9A8, 0x02CA10, 0x02CA54, 0x02CA8C, 0x02CB14,
    0x02CB90, 0x02CBD4, 0x02CC0C, 0x02CC84, 0x02CCEC, 0x02CD30, 0x02CFA4, 0x02D00C, 0x02D046,
    0x02D080, 0x02D0DC, 0x02D138, 0x02D196, 0x02D1F4, 0x02D248, 0x02D29C, 0x02D2FA, 0x02D32A,
    0x02D35A, 0x02D3B6, 0x02D412, 0x02D448, 0x02D47E, 0x02D492, 0x02D4A6, 0x02D4BA, 0x02D4CE,
    0x02D4E2, 0x02D4F6, 0x02D50A, 0x02D51E, 0x02D532, 0x02D546, 0x02D5B6, 0x02D626, 0x02D6A0,
    0x02D71A, 0x02D7C8, 0x02D878, 0x02D928, 0x02D968, 0x02D9D2, 0x02DA3C, 0x02DE38,
};
static_assert(sizeof generator_state_addresses / sizeof generator_state_addresses[0] == 80);
const M68kCallSet generator_state_set = {generator_state_addresses, 80};

template <uint32_t List, bool Hi> void generator_palette_then_free(M68kRegs& r) {
    r.a[1] = List;
    charge(8); // lea list(pc),a1
    charge_jsr_abs_l(); // jsr apply_palette_group_list_(hi|lo)
    if (Hi) apply_palette_group_list_hi(List);
    else apply_palette_group_list_lo(List);
    object_write16(r.a[0], slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return(); // rts
}

// 0x02C18A: cull margin 0, next state.
void generator_keep_on_view(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::cull_margin, 0);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
    charge(16 + 16); // clr.b $15(a0); addq.w #4,$20(a0)
    cycle_charge_return();
}

// 0x02C4CA: back to state 0, hidden.
void generator_reset_hidden(M68kRegs& r) {
    object_write16(r.a[0], slot::state, 0);
    charge(16); // clr.w $20(a0)
    register_steps::key_max(r);
    cycle_charge_return();
}

// 0x02C4D4: back to state 0, draw key 0.
void generator_reset_shown(M68kRegs& r) {
    object_write16(r.a[0], slot::state, 0);
    charge(16); // clr.w $20(a0)
    register_steps::key_clear(r);
    cycle_charge_return();
}

template <uint32_t Block> void generator_tile_block(M68kRegs& r) {
    r.d[0] = Block;
    charge(4); // moveq #block,d0
    charge_jsr_abs_l(); // jsr draw_tile_block_pf1
    draw_tile_block_pf1(r.d[0], r.a[3]);
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 0x20));
    charge(20); // addi.w #$20,$20(a0)
    cycle_charge_return();
}

// 0x02C546: counts word +0x36 up and frees the slot at 64.
void generator_count_to_64(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t n = uint16_t(object_read16(a0, up_count) + 1);
    object_write16(a0, up_count, n);
    charge(16 + 16); // addq.w #1,$36(a0); cmpi.w #64,$36(a0)
    if (!bcs_s(n < 64)) {
        object_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}

// 0x02C558: the link countdown, then the gauge step of colour groups A.
void generator_gauge_a(M68kRegs& r) {
    charge_bsr_w();
    generator_link_countdown_step(r);
    charge_bsr_w();
    generator_gauge_step_a(r);
    cycle_charge_return();
}

// 0x02C5EE: the link countdown, then the gauge step of colour groups B.
void generator_gauge_b(M68kRegs& r) {
    charge_bsr_w();
    generator_link_countdown_step(r);
    charge_bsr_w();
    generator_gauge_step_b(r);
    cycle_charge_return();
}

// The flash set-ups: lifetime 16, the next state and the palette group.
template <uint16_t State, uint16_t Group> void generator_flash_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, blink_count, 16);
    object_write16(a0, slot::state, State);
    object_write16(a0, blink_group, Group);
    charge(16 + 16 + 16); // move.w #16,$36(a0); move.w #state,$20(a0); move.w #group,$32(a0)
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02BFD8, enemy_generator_update);
M68K_ROUTINE(0x02C14E, (generator_palette_then_free<0x02C15C, true>));
M68K_ROUTINE(0x02C162, (generator_palette_then_free<0x02C170, true>));
M68K_ROUTINE(0x02C176, (generator_palette_then_free<0x02C184, true>));
M68K_ROUTINE(0x02C4DE, (generator_palette_then_free<0x02C4EC, false>));
M68K_ROUTINE(0x02C18A, generator_keep_on_view);
M68K_ROUTINE(0x02C4CA, generator_reset_hidden);
M68K_ROUTINE(0x02C4D4, generator_reset_shown);
M68K_ROUTINE(0x02C506, generator_tile_block<4>);
M68K_ROUTINE(0x02C516, generator_tile_block<8>);
M68K_ROUTINE(0x02C526, generator_tile_block<16>);
M68K_ROUTINE(0x02C536, generator_tile_block<12>);
M68K_ROUTINE(0x02C546, generator_count_to_64);
M68K_ROUTINE(0x02C558, generator_gauge_a);
M68K_ROUTINE(0x02C5EE, generator_gauge_b);
M68K_ROUTINE(0x02D47E, (generator_flash_setup<0x2C, 0x34>));
M68K_ROUTINE(0x02D492, (generator_flash_setup<0x2C, 0x3A>));
M68K_ROUTINE(0x02D4A6, (generator_flash_setup<0x2C, 0x51>));
M68K_ROUTINE(0x02D4BA, (generator_flash_setup<0x2C, 0x61>));
M68K_ROUTINE(0x02D4CE, (generator_flash_setup<0x30, 0xA0>));
M68K_ROUTINE(0x02D4E2, (generator_flash_setup<0x30, 0xA5>));
M68K_ROUTINE(0x02D4F6, (generator_flash_setup<0x30, 0xE5>));
M68K_ROUTINE(0x02D50A, (generator_flash_setup<0x30, 0xEA>));
M68K_ROUTINE(0x02D51E, (generator_flash_setup<0x30, 0x120>));
M68K_ROUTINE(0x02D532, (generator_flash_setup<0x30, 0x125>));

// 0x02BFD8: jmp to the state's routine, whose return ends the handler.
void enemy_generator_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t state = object_read16(a0, slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12); // move.w $20(a0),d0
    uint32_t routine = data32(generator_state_table + sign_extend16(state));
    r.a[1] = routine;
    charge(12 + 18); // lea generator_state_table,a1; movea.l (a1,d0.w),a1
    charge_jmp_ind(); // jmp (a1)
    // An address without a routine returns at once.
    if (!m68k_call_known(generator_state_set, routine, r)) cycle_charge_return();
}

namespace enemy_generator {

bool spawn_record_in_state(M68kRegs& r, rt::Imm16 record, rt::Imm16 state) {
    if (!spawn_record(r, record)) return false;
    object_write16(r.a[1], slot::state, state.value);
    charge(16); // move.w #state,$20(a1)
    return true;
}

void call_free_current_object(M68kRegs& r) {
    charge_jsr_abs_l();
    free_current_object(r.a[0]);
}

bool freed_by_clear(M68kRegs& r) {
    const Flags set = rt::tst_w(ram_read16(generator_clear));
    charge(16); // tst.w generator_clear
    if (beq_s(set)) return false; // beq.s go on
    call_free_current_object(r);
    return true;
}

} // namespace enemy_generator
