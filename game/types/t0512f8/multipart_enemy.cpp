// The multi-part enemy 0x0523BE: three- and five-part sets whose members clear their bits in
// the parent's mask and report to it, a nine-part set whose pieces mark the shared done bits
// and kill counts, and a cycling block that breaks, hides and comes back 48 pixels further
// along y. Also the shared wait that frees an object once its mask byte is empty.
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

using namespace rt;
using namespace t0512f8_steps;

namespace {

constexpr uint32_t state_table = 0x0523D6;   // ROM longs by state
constexpr uint32_t nine_part_layout_table = 0x052A28; // ROM, 8 bytes per piece (1-9)
constexpr uint32_t five_part_colours = 0x052882;  // ROM palette group list (hi)
constexpr uint32_t three_part_colours = 0x05296A; // ROM palette group list (lo)
constexpr uint32_t nine_part_colours = 0x052A12;  // ROM palette group list (hi)
constexpr uint16_t part_record = 0x2D90;

constexpr uint32_t drop_record = 0x30;      // word: the block's drop
constexpr uint32_t palette_word = 0x34;     // word: a member's colour group
constexpr uint32_t member_mask = 0x44;      // byte of a parent
constexpr uint32_t saved_hit_points = 0x45; // byte: the block's full hit points
constexpr uint32_t dropped_word_48 = 0x48;  // word of a dropped object
constexpr uint16_t flash_frame = 0x71E;

// multipart_enemy_0523BE_take_hit: the members' damage step; true when it destroyed the member.
bool take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return false;
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    uint32_t h = partner(r);
    if (h == 0) return false;
    if (beq_s(get8(h, slot::hit_class) == 0)) return false;
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, slot::flash_source));
    charge(20); // move.w $30(a0),$22(a0)
    if (!take_damage(a0, object_read32(a0, slot::hit_partner))) return false;
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add_state(a0, 0x50);
    put16(a0, slot::countdown, 1);
    add16(a0, slot::sprite_code, 1);
    grid_remove(a0);
    return true;
}
bool call_take_hit(M68kRegs& r) {
    charge_bsr_w();
    bool destroyed = take_hit(r);
    // Each way out loads its answer into d0 before its rts, the form of the structure 01E710's
    // damage step.
    r.d[0] = destroyed ? 0xFFFFFFFFu : 0;
    charge(4); // moveq #-1,d0 / moveq #0,d0
    done();
    charge(4); // tst.w d0
    return !beq_s(rt::tst_w(r.d[0]));
}

// 0x05250E: multipart_enemy_0523BE_block_take_hit (0x05250E, 0x052562, 0x0525B6, 0x05260C).
void block_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0x71C);
    uint32_t h = partner(r);
    if (h == 0) return done();
    if (beq_s(get8(h, slot::hit_class) == 0)) return done();
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    put16(a0, slot::flash_code, flash_frame);
    if (!take_damage(a0, object_read32(a0, slot::hit_partner))) return done();
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add_state(a0, 4);
    put16(a0, slot::hit_cooldown, 1);
    put16(a0, slot::sprite_code, 0x71D);
    grid_remove(a0);
    pay_by_index(r, 3);
    if (spawn_from_field(r, drop_record)) {
        uint32_t a1 = r.a[1];
        put16(a1, dropped_word_48, 0x20);
        put16(a1, slot::hit_cooldown, 0x30);
        add16(a1, slot::y, 32);
        put16(a0, drop_record, 0x25C0);
    }
    done();
}

// 0x0524D6: multipart_enemy_0523BE_block_init.
void block_init(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t d = random(r);
    object_write16(a0, drop_record, uint16_t(0x2620 + 16 * (d & 3)));
    charge(8 + 14 + 8 + 12); // andi.w #3,d0; lsl.w #4,d0; addi.w #$2620,d0; move.w d0,$30(a0)
    object_write8(a0, saved_hit_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$45(a0)
    put16(a0, slot::y, 2135);
    grid_add(a0);
    key_from_y(r, a0);
    set_state(a0, 0xD0);
    done();
}

// 0x052514: multipart_enemy_0523BE_block_hide_1 to _4: a hidden pause of one countdown.
void block_hide(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::hit_cooldown)) {
        put16(a0, slot::hit_cooldown, 1);
        put16(a0, slot::sprite_code, 0);
        add_state(a0, 4);
    }
    done();
}

// multipart_enemy_0523BE_block_reappear_1 to _4: the block at its next height, whole again.
template <uint16_t Y, bool Last> void block_reappear(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::hit_cooldown)) {
        put16(a0, slot::hit_cooldown, 1);
        put16(a0, slot::y, Y);
        put16(a0, slot::sprite_code, 0x71D);
        object_write8(a0, slot::hit_points, object_read8(a0, saved_hit_points));
        charge(20); // move.b $45(a0),$11(a0)
        grid_add(a0);
        key_from_y(r, a0);
        if (Last) set_state(a0, 0xD0);
        else add_state(a0, 4);
    }
    done();
}

// The parent links to itself, sets its mask and publishes it.
void start_parent(M68kRegs& r, Imm8 mask) {
    uint32_t a0 = r.a[0];
    field_steps::put_address(a0, slot::link, a0);
    put8(a0, member_mask, mask);
    notify(r);
}

// A member spawned from the part record, linked to the parent a0 with the parent's sprite, at
// the parent's x + dx; 0 when the pool is full (its steps are then skipped). The board's
// program does not test the set-up's spawns: every skip of a missing member is the port's.
uint32_t spawn_member_untested(M68kRegs& r, Imm16 dx) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_record_untested(r, part_record);
    // A member that found no slot: the port's own guard `a1 == 0`.
    if (a1 == 0) return 0;
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    charge(16 + 12 + 8 + 12); // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
    charge(20 + 20); // move.w $26(a0),$26(a1); move.w $30(a0),$30(a1)
    return a1;
}

// The member a1 in the grid with its draw key.
void place_member(M68kRegs& r, uint32_t a1) {
    exchange();
    grid_add(a1);
    key_from_y(r, a1);
    exchange();
}

// One of the three parts: dx from the parent and its state (0x20 + 4k), an immediate.
void three_part(M68kRegs& r, Imm16 dx, Imm16 state) {
    uint32_t a1 = spawn_member_untested(r, dx);
    // The port's own guard `a1 == 0`.
    if (a1 == 0) return;
    put16(a1, slot::state, state);
    place_member(r, a1);
}

// multipart_enemy_0523BE_spawn_three_parts: three parts 24 pixels apart.
void spawn_three_parts(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    key_from_y(r, a0);
    three_part(r, 24, 0x24);
    three_part(r, 48, 0x28);
    three_part(r, 72, 0x2C);
    done();
}

// 0x052890: multipart_enemy_0523BE_setup_three.
void setup_three(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    start_parent(r, 0x0F);
    set_state(a0, 0x20);
    put16(a0, slot::flash_source, flash_frame);
    grid_add(a0);
    charge_bsr_w();
    spawn_three_parts(r);
    palette_list_lo(r, three_part_colours);
    done();
}

// One member of the five: dx from the parent, its state and palette word.
void member_of_five(M68kRegs& r, Imm16 dx, Imm16 state, Imm16 palette) {
    uint32_t a1 = spawn_member_untested(r, dx);
    // The port's own guard `a1 == 0`.
    if (a1 == 0) return;
    put16(a1, slot::state, state);
    put16(a1, palette_word, palette);
    place_member(r, a1);
}

// 0x052700: multipart_enemy_0523BE_setup_five.
void setup_five(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    start_parent(r, 0x3F);
    set_state(a0, 0x58);
    put16(a0, slot::flash_source, flash_frame);
    put16(a0, palette_word, 0x140);
    grid_add(a0);
    key_from_y(r, a0);
    member_of_five(r, 24, 0x5C, 0x145);
    member_of_five(r, 72, 0x60, 0x14A);
    member_of_five(r, 96, 0x64, 0x150);
    member_of_five(r, 144, 0x68, 0x155);
    member_of_five(r, 168, 0x6C, 0x15A);
    palette_list_hi(r, five_part_colours);
    done();
}

// 0x05297C: multipart_enemy_0523BE_setup_nine.
void setup_nine(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    for (uint32_t k = 1; k <= 9; ++k) {
        uint32_t a1 = spawn_record_untested(r, part_record);
        // A piece that found no slot is skipped: the port's own guard `a1 == 0`.
        if (a1 == 0) continue;
        uint32_t e = nine_part_layout_table + 8 * k;
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        object_write16(a1, slot::flash_source, flash_frame);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + data16(e)));
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + data16(e + 2)));
        object_write16(a1, palette_word, data16(e + 4));
        object_write16(a1, slot::state, data16(e + 6));
        charge(12 + 16 + 20); // lea entry,a2; move.l a0,$40(a1); move.w $26(a0),$26(a1)
        charge(16 + 12 + 8); // move.w #$71E,$30(a1); move.w 8(a0),d0; add.w (a2)+,d0
        charge(12 + 12 + 8); // move.w d0,8(a1); move.w $C(a0),d0; add.w (a2)+,d0
        charge(12 + 16 + 16); // move.w d0,$C(a1); move.w (a2)+,$34(a1); move.w (a2)+,$20(a1)
        exchange();
        key_from_y(r, a1);
        exchange();
    }
    store_long(t0512f8::piece_done_bits, 0);
    store_long(t0512f8::piece_kill_counts, 0);
    set_state(a0, 0x30);
    put16(a0, palette_word, 0x95);
    put16(a0, slot::flash_source, flash_frame);
    palette_list_hi(r, nine_part_colours);
    key_from_y(r, a0);
    done();
}

// The three-part hit states: two colours, the member's bit, the report.
template <uint16_t A, uint16_t B, uint8_t Bit, bool Own> void three_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    if (!call_take_hit(r)) return done();
    palette_lo(r, A);
    palette_lo(r, B);
    uint32_t parent = a0;
    if (!Own) {
        parent = get32(a0, slot::link);
        r.a[1] = parent;
    }
    clear_bits(parent, member_mask, uint8_t(1u << Bit));
    notify_hit(r);
    done();
}

// The five-part hit states: the bit that the destroyed state names, the list-3 colour, the
// report; the second copy takes the colour first.
void clear_five_bit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = uint16_t(get16(a0, slot::state) - 0xA8);
    uint32_t bit = (s >> 2) & 7;
    r.d[0] = set_low_word(r.d[0], s >> 2);
    r.a[1] = get32(a0, slot::link);
    charge(8 + 10); // subi.w #$A8,d0; lsr.w #2,d0
    object_write8(r.a[1], member_mask,
                  uint8_t(object_read8(r.a[1], member_mask) & ~(1u << bit)));
    charge(16); // bclr d0,$44(a1)
}
template <bool ColourFirst> void five_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    if (!call_take_hit(r)) return done();
    if (ColourFirst) palette_field_hi(r, palette_word, 0xC000);
    clear_five_bit(r);
    if (!ColourFirst) palette_field_hi(r, palette_word, 0xC000);
    notify_hit(r);
    done();
}

// 0x052BBC: multipart_enemy_0523BE_nine_piece_hit.
void nine_piece_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w(); // multipart_enemy_0523BE_stamp_once
    if (drawn(a0) && beq_s(test_bits(a0, slot::spawn_param, 0x01))) {
        set_bits(a0, slot::spawn_param, 0x01);
        r.d[0] = set_low_word(r.d[0], 0x260);
        charge(8); // move.w #$260,d0
        charge_jsr_abs_l();
        grid_stamp_footprint(r.d[0], a0);
    }
    done();
    if (!drawn(a0)) return done();
    set_bits(a0, slot::flags, slot_flag::cull_x);
    if (!call_take_hit(r)) return done();
    uint32_t h = get32(a0, slot::hit_partner);
    uint32_t count = t0512f8::piece_kill_counts + (object_read8(h, slot::hit_class) & 3);
    ram_write8(count, uint8_t(ram_read8(count) + 1));
    // moveq #0,d0; move.b 6(a1),d0; andi.w #3,d0; lea piece_kill_counts,a1; addq.b #1,(a1,d0.w)
    charge(4 + 12 + 8 + 12 + 18);
    uint16_t s = uint16_t(get16(a0, slot::state) - 0x80);
    uint32_t bit = (s >> 2) & 31;
    ram_write32(t0512f8::piece_done_bits, ram_read32(t0512f8::piece_done_bits) | 1u << bit);
    // subi.w #$80,d0; lsr.w #2,d0; moveq #0,d1; bset d0,d1; or.l d1,piece_done_bits
    charge(8 + 10 + 4 + 8 + 28);
    palette_field_hi(r, palette_word, 0xC000);
    done();
}

// The destroyed members' and parents' steps, each after its countdown.
template <bool Colour> void free_after(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        if (Colour) palette_field_hi(r, palette_word, 0x8000);
        key_max(r, a0);
        free_slot(a0);
    }
    done();
}
template <bool Colour> void parent_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        if (Colour) palette_field_hi(r, palette_word, 0x8000);
        put16(a0, slot::sprite_code, 0);
        set_state(a0, Colour ? 0xC4 : 0xC0);
    }
    done();
}

// Frees the object once its mask is empty; true when it did.
bool free_when_clear(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(get8(a0, member_mask) == 0)) return false;
    key_max(r, a0);
    free_slot(a0);
    return true;
}

// 0x052D3A: multipart_enemy_0523BE_free_when_clear_and_spawn: the follow-up is spawned after
// the free, at the freed slot's position.
void free_when_clear_and_spawn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!free_when_clear(r)) return done();
    uint8_t allowance = get8(a0, slot::heading);
    charge(8); // cmpi.b #$FF,d0
    if (beq_s(allowance == 0xFF)) return done();
    if (spawn(r, 0x3000)) put16(r.a[1], slot::state, 0xA8);
    done();
}

const uint32_t state_addresses[] = {
    0x004BFC, 0x0523D4, 0x0524D6, 0x05250E, 0x052514, 0x052534, 0x052562, 0x052568, 0x052588,
    0x0525B6, 0x0525BC, 0x0525DE, 0x05260C, 0x052612, 0x052634, 0x052700, 0x052890, 0x05297C,
    0x052AE0, 0x052B16, 0x052B32, 0x052B68, 0x052B88, 0x052BBC, 0x052C16, 0x052C32, 0x052C60,
    0x052C92, 0x052CC4, 0x052CF6, 0x052D0A, 0x052D1A, 0x052D2A, 0x052D3A,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 34);
const M68kCallSet state_set = {state_addresses, state_count};

} // namespace

// 0x052B88: frees the object once its mask byte +0x44 is empty (also the largest structure's
// states 0x056ED4 and 0x056FD0)
void free_object_when_clear(M68kRegs& r) {
    free_when_clear(r);
    done();
}

// 0x0523BE: multi-part enemy: runs the routine of its state table for the object's state
void multipart_enemy_0523BE_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
    a0 = r.a[0];
}

M68K_ROUTINE(0x0523BE, multipart_enemy_0523BE_update);
M68K_ROUTINE(0x0524D6, block_init);
M68K_ROUTINE(0x05250E, block_take_hit);
M68K_ROUTINE(0x052562, block_take_hit);
M68K_ROUTINE(0x0525B6, block_take_hit);
M68K_ROUTINE(0x05260C, block_take_hit);
M68K_ROUTINE(0x052514, block_hide);
M68K_ROUTINE(0x052568, block_hide);
M68K_ROUTINE(0x0525BC, block_hide);
M68K_ROUTINE(0x052612, block_hide);
M68K_ROUTINE(0x052534, (block_reappear<2183, false>));
M68K_ROUTINE(0x052588, (block_reappear<2231, false>));
M68K_ROUTINE(0x0525DE, (block_reappear<2279, false>));
M68K_ROUTINE(0x052634, (block_reappear<2135, true>));
M68K_ROUTINE(0x052700, setup_five);
M68K_ROUTINE(0x052890, setup_three);
M68K_ROUTINE(0x05297C, setup_nine);
M68K_ROUTINE(0x052AE0, five_hit<false>);
M68K_ROUTINE(0x052B32, five_hit<true>);
M68K_ROUTINE(0x052B16, free_after<true>);
M68K_ROUTINE(0x052C16, free_after<true>);
M68K_ROUTINE(0x052B68, parent_down<true>);
M68K_ROUTINE(0x052B88, free_object_when_clear);
M68K_ROUTINE(0x056ED4, free_object_when_clear);
M68K_ROUTINE(0x056FD0, free_object_when_clear);
M68K_ROUTINE(0x052BBC, nine_piece_hit);
M68K_ROUTINE(0x052C32, (three_hit<0x81E1, 0x81E4, 0, true>));
M68K_ROUTINE(0x052C60, (three_hit<0x81E7, 0x81EA, 1, false>));
M68K_ROUTINE(0x052C92, (three_hit<0x81F1, 0x81F4, 2, false>));
M68K_ROUTINE(0x052CC4, (three_hit<0x81F7, 0x81FA, 3, false>));
M68K_ROUTINE(0x052CF6, parent_down<false>);
M68K_ROUTINE(0x052D0A, free_after<false>);
M68K_ROUTINE(0x052D1A, free_after<false>);
M68K_ROUTINE(0x052D2A, free_after<false>);
M68K_ROUTINE(0x052D3A, free_when_clear_and_spawn);
