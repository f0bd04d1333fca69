// The eased hit target 0x04CCCA: a stationary target with its type's footprint and one colour
// group; while drawn, each hit flashes it, kicks it toward smaller y and lets it ease back,
// scores and sounds; the hit that borrows from its hit points spawns two effects, and 17 runs
// later the target leaves the grid, draws its ruin into the back layers and frees its slot.
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t state_table = 0x04CCDA;
constexpr uint32_t colour = 0x30;  // word: the colour group, then the removal countdown
constexpr uint32_t pattern = 0x36; // word: the flash pattern
constexpr uint32_t tile_block = 0x4C; // word: the ruin's tile block, drawn at removal
// Words written at set-up and read by no routine of this type.
constexpr uint32_t unread_word_48 = 0x48;
constexpr uint32_t unread_word_32 = 0x32;

} // namespace

// 0x04CD0E: set-up: joins the grid, takes its colour group and ruin tile block from the
// tables by state word, saves its position and becomes active
void object_04CCCA_set_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    grid_add(a0);
    key_from_y(r, a0);
    copy32(a0, slot::target_x, a0, slot::x);
    copy32(a0, slot::target_y, a0, slot::y);
    put16(a0, unread_word_48, 0);
    put16(a0, unread_word_32, 0x30);
    uint16_t i = uint16_t(uint16_t(state_of(a0) - 4) >> 1);
    charge(4 + 8); // subq.w #4,d0; lsr.w #1,d0
    uint16_t g = data16(0x04CDA8 + i);
    charge(12 + 14); // lea $04CDA8,a1; move.w 0(a1,d0.w),d1
    put16_reg(a0, colour, g);
    charge(4 + 8); // move.w d1,d0; ori.w #$4000,d0
    group_lo_in_d0(r, uint16_t(g | 0x4000));
    uint16_t block = data16(0x04CDB2 + i);
    charge(12 + 14); // lea $04CDB2,a1; move.w 0(a1,d0.w),d1
    put16_reg(a0, tile_block, block);
    put16(a0, pattern, 0xAAAA);
    set_state(a0, 0x20);
    cycle_charge_return();
}

// 0x04CDBC: active state: while drawn, eases back along y and flashes while the hit timer
// runs; a hit kicks it up, scores and sounds, and the last hit spawns two effects
void object_04CCCA_active(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(test_bits(a0, slot::flags, slot_flag::drawn)))
        return cycle_charge_return();
    register_steps::ease_y(r);
    uint16_t code = 0x4000;
    uint16_t p = object_read16(a0, pattern);
    p = uint16_t(p << 1 | p >> 15);
    object_write16(a0, pattern, p);
    charge(8 + 16 + 16); // move.w #$4000,d1; rol.w $36(a0); btst #0,$36(a0)
    if (!beq_s((p & 0x0100) == 0)) {
        uint16_t t = get16(a0, slot::hit_cooldown);
        if (!beq_s(t == 0)) {
            code = 0x8000;
            charge(4); // add.w d1,d1
        }
    }
    uint16_t group = uint16_t(code | get16(a0, colour));
    charge(4); // or.w d1,d0
    group_lo_in_d0(r, group);
    uint32_t z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], a0, r.a[1], z);
    if (beq_s(rt::z_word(z))) return cycle_charge_return();
    put32(a0, slot::vel_y, 0xFFFC0000u);
    call_steps::pay(a0);
    t04ccca_steps::sound(r, 0x3C);
    uint8_t hp = get8(a0, slot::hit_points);
    add8(a0, slot::hit_points, -1);
    if (!beq_s(hp == 0)) return cycle_charge_return();
    set_state(a0, 0x24);
    put16(a0, colour, 0x10);
    spawn_record_untested(r, 0x2920);
    spawn_record_untested(r, 0x2710);
    cycle_charge_return();
}

// 0x04CE78: destroyed state: eases on for 17 runs, then leaves the grid, draws its ruin into
// the back layers and frees its slot
void object_04CCCA_destroyed(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_y(r);
    if (!count_wrapped(a0, colour)) return cycle_charge_return();
    grid_remove(a0);
    uint16_t block = get16(a0, tile_block);
    r.d[0] = rt::set_low_word(r.d[0], block);
    charge_jsr_abs_l();
    draw_tile_block_pf2(r.d[0], r.a[3]);
    key_max(r, a0);
    free_slot(a0);
    cycle_charge_return();
}

namespace {
constexpr uint32_t states_04CCCA[] = {0x004BFC, 0x04CD02, 0x04CD0E, 0x04CDBC, 0x04CE78};
constexpr M68kCallSet state_set = {states_04CCCA, 5};
} // namespace

// 0x04CCCA: eased hit target: runs the routine of its state table 0x04CCDA
void object_04CCCA_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x04CCCA, object_04CCCA_update);
M68K_ROUTINE(0x04CD0E, object_04CCCA_set_up);
M68K_ROUTINE(0x04CDBC, object_04CCCA_active);
M68K_ROUTINE(0x04CE78, object_04CCCA_destroyed);
