// The six pick-up types: the handler frame (phase routine, sprite step, lifetime step), the
// three release routines that toss an item along one of its prepared paths, the two arcs and
// the lifetime steps that blink and free it. The rest routines are in pickup_collection.cpp.
#include "game/objects/runners.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;

namespace {

// Per-type fields of the items.
constexpr uint32_t draw_flags = 0x10;   // byte: bit 4 drawing pass, bit 5 blink
constexpr uint32_t phase = 0x11;        // byte: 0 release, 4 first arc, 8 second arc, 12 rest
constexpr uint32_t lifetime = 0x20;     // word, signed
constexpr uint32_t drop_copy = 0x30;    // word
constexpr uint32_t arc_end = 0x38;      // word
constexpr uint32_t path_number = 0x3A;  // word
constexpr uint32_t drop_offset = 0x48;  // word
constexpr uint32_t selector = 0x4A;     // word: signed byte offset, a multiple of 4
constexpr uint32_t rest_level = 0x4C;   // long: y when the first arc ended

constexpr uint16_t turned_weapon_id = 436;

// ROM tables.
constexpr uint32_t counter_ptrs_a = 0x01B2E0;
constexpr uint32_t counter_ptrs_b = 0x01B354;
constexpr uint32_t order_tables = 0x01B3C8;
constexpr uint32_t path_tables = 0x01B53C;
constexpr uint32_t scatter_velocities = 0x01BAC0;
constexpr uint32_t scatter_flags = 0x01BAE0;

enum class Counter { after_step, before_step };

// The shared release: a path from the selector's counter, its velocity and arc end.
void release(M68kRegs& r, uint32_t counter_table, Counter which) {
    uint32_t a0 = r.a[0];
    uint16_t s = object_read16(a0, selector);
    r.d[0] = set_low_word(r.d[0], s);
    charge(12); // move.w $4A(a0),d0
    uint32_t counter = data32(counter_table + sign_extend16(s));
    charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a1
    uint16_t old = read16(counter);
    uint16_t stepped = uint16_t((old + 2) & 0x1E);
    write16(counter, stepped);
    charge(8 + 4 + 8 + 8); // move.w (a1),d1; addq.w #2,d1; andi.w #$1E,d1; move.w d1,(a1)
    uint16_t k = which == Counter::after_step ? stepped : old;
    r.d[1] = set_low_word(r.d[1], k);
    uint32_t order = data32(order_tables + sign_extend16(s));
    uint16_t n = data16(order + sign_extend16(k));
    charge(12 + 18 + 14); // lea order_tables,a1; movea.l (a1,d0.w),a1; move.w (a1,d1.w),d1
    object_write16(a0, path_number, n);
    charge(12); // move.w d1,$3A(a0)
    uint32_t entry = data32(path_tables + sign_extend16(s)) + sign_extend16(uint16_t(n * 8));
    charge(12 + 18 + 12 + 8); // lea path_tables,a1; movea.l (a1,d0.w),a1; lsl.w #3,d1; adda.w d1,a1
    object_write32(a0, slot::vel_x, data32(entry));
    charge(24); // move.l (a1),$28(a0)
    uint16_t y = object_read16(a0, slot::y);
    uint16_t end = uint16_t(y - data16(entry + 4) - object_read16(a0, drop_offset));
    object_write16(a0, arc_end, end);
    // move.w $C(a0),d1; sub.w 4(a1),d1; sub.w $48(a0),d1; move.w d1,arc_end(a0)
    charge(12 + 12 + 12 + 12);
    put32(a0, slot::vel_y, 0x00040000);
}

void release_tail(uint32_t a0) {
    put8(a0, phase, 4);
    put16(a0, lifetime, 192);
    object_write16(a0, drop_copy, object_read16(a0, drop_offset));
    charge(20); // move.w $48(a0),$30(a0)
}

// 0x01B9AC: release through the first counter table.
void start_pickup_path(M68kRegs& r) {
    release(r, counter_ptrs_a, Counter::after_step);
    release_tail(r.a[0]);
    cycle_charge_return();
}

// 0x01BBEA: release through the second counter table.
void start_pickup_path_b(M68kRegs& r) {
    release(r, counter_ptrs_b, Counter::after_step);
    release_tail(r.a[0]);
    cycle_charge_return();
}

// 0x01BB14: release with the counter read before its step, one of four neighbouring sprite
// codes and, where the selector's flag says so, a random scatter added to vel_x.
void start_pickup_path_random(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    release(r, counter_ptrs_b, Counter::before_step);
    register_steps::random(r);
    uint16_t code = uint16_t(object_read16(a0, slot::sprite_code) + (r.d[0] & 3));
    object_write16(a0, slot::sprite_code, code);
    charge(8 + 16); // andi.w #3,d0; add.w d0,$26(a0)
    release_tail(a0);
    uint16_t s = object_read16(a0, selector);
    uint8_t flag = data8(scatter_flags + (s >> 2));
    // move.w $4A(a0),d0; lsr.w #2,d0; lea scatter_flags,a1; tst.b (a1,d0.w)
    charge(12 + 10 + 12 + 14);
    if (beq_s(flag == 0)) return cycle_charge_return();
    register_steps::random(r);
    uint32_t scatter = data32(scatter_velocities + (r.d[0] & 0x1C));
    object_write32(a0, slot::vel_x, object_read32(a0, slot::vel_x) + scatter);
    // andi.w #$1C,d0; lea scatter_velocities,a1; move.l (a1,d0.w),d1; add.l d1,$28(a0)
    charge(8 + 12 + 18 + 24);
    cycle_charge_return();
}

// True once y is at or below the word.
bool fall_to(uint32_t a0, uint32_t field) {
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) - 0x00010000);
    charge(32); // subi.l #$10000,$2C(a0)
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t limit = int16_t(object_read16(a0, field));
    charge(12 + 12); // move.w $C(a0),d0; cmp.w field(a0),d0
    return !bgt_s(y > limit); // bgt.s
}

// 0x01BA0E, phase 4: rises and falls until y reaches the arc end, then starts the bounce.
void pickup_first_arc(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (fall_to(a0, arc_end)) {
        put8(a0, phase, 8);
        put32(a0, slot::vel_y, 0x00020000);
        object_write32(a0, rest_level, object_read32(a0, slot::y));
        charge(28); // move.l $C(a0),$4C(a0)
        clear_bits(a0, draw_flags, 0x10);
    }
    cycle_charge_return();
}

// 0x01BA3C, phase 8: the bounce, ending at rest on the level the first arc ended at.
void pickup_second_arc(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (fall_to(a0, rest_level)) {
        put8(a0, phase, 12);
        object_write8(a0, slot::flags, uint8_t(object_read8(a0, slot::flags) ^ 0x0E));
        charge(20); // eori.b #$E,$24(a0)
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
    }
    cycle_charge_return();
}

// The two lifetime steps: blink from lifetime -1, free at -25, as long as the step's own test
// holds: the handler id is not 436, or (rest_only) the item rests.
void count_lifetime(uint32_t a0, bool rest_only) {
    if (!count_below_zero(a0, lifetime)) return;
    if (rest_only) {
        // The phase byte less 12 is not negative: the sign of the byte difference decides.
        Flags rests = rt::cmp_b(object_read8(a0, phase), 12);
        charge(16); // cmpi.b #12,$11(a0)
        if (bmi_s(rests)) return; // bmi.s
    } else {
        Flags id = rt::cmp_w(object_read16(a0, slot::handler_id), turned_weapon_id);
        charge(12); // cmpi.w #436,(a0)
        if (beq_s(id)) return; // beq.s
    }
    set_bits(a0, draw_flags, 0x20);
    int16_t left = int16_t(object_read16(a0, lifetime) + 24);
    charge(12 + 8); // move.w $20(a0),d0; addi.w #24,d0
    if (bpl_s(left >= 0)) return; // bpl.s
    free_slot(a0);
}

void count_pickup_lifetime(uint32_t a0) {
    count_lifetime(a0, false);
    cycle_charge_return();
}

void count_pickup_lifetime_rest(uint32_t a0) {
    count_lifetime(a0, true);
    cycle_charge_return();
}

// The handler frame: the routine the type's phase table names for the phase byte, then the
// sprite step and the lifetime step.
void run_phase(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    uint8_t p = object_read8(r.a[0], phase);
    r.d[0] = p;
    r.a[1] = table;
    charge(4 + 12 + 12); // moveq #0,d0; move.b $11(a0),d0; lea table,a1
    uint32_t target = data32(table + p);
    r.a[1] = target;
    charge(18); // movea.l 0(a1,d0.w),a1
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(set, target, r);
}

// The sprite code stepped by one, before the mask of each stepping type.
uint16_t step_code(uint32_t a0) {
    uint16_t code = uint16_t(object_read16(a0, slot::sprite_code) + 1);
    object_write16(a0, slot::sprite_code, code);
    charge(16); // addq.w #1,$26(a0)
    return code;
}

// The stepped code masked in place: andi.w #mask,$26(a0) (20).
void mask_code(uint32_t a0, uint16_t code) {
    object_write16(a0, slot::sprite_code, code);
    charge(20); // andi.w #mask,$26(a0)
}

// Known routines of each handler, sorted ascending.
const uint32_t set_01B998[] = {0x01B9AC, 0x01BA0E, 0x01BA3C, 0x01BA64};
const uint32_t set_01BB00[] = {0x01BA0E, 0x01BA3C, 0x01BB14, 0x01BBA6};
const uint32_t set_01BBC6[] = {0x01BA0E, 0x01BA3C, 0x01BBEA, 0x01BC4C};
const uint32_t set_01BC8C[] = {0x01B9AC, 0x01BA0E, 0x01BA3C, 0x01BCB2};
const uint32_t set_01BCD0[] = {0x01B9AC, 0x01BA0E, 0x01BA3C, 0x01BCEE};
const uint32_t set_01BD3C[] = {0x01B9AC, 0x01BA0E, 0x01BA3C, 0x01BCCE, 0x01BD60};
const M68kCallSet phases_01B998 = {set_01B998, 4};
const M68kCallSet phases_01BB00 = {set_01BB00, 4};
const M68kCallSet phases_01BBC6 = {set_01BBC6, 4};
const M68kCallSet phases_01BC8C = {set_01BC8C, 4};
const M68kCallSet phases_01BCD0 = {set_01BCD0, 4};
const M68kCallSet phases_01BD3C = {set_01BD3C, 5};

} // namespace

// 0x01B998: handler of the weapon item: runs its phase, then counts its lifetime
void pickup_01B998_update(M68kRegs& r) {
    run_phase(r, 0x01B900, phases_01B998);
    charge_bsr_w();
    count_pickup_lifetime(r.a[0]);
    cycle_charge_return();
}

// 0x01BB00: handler of the points item: runs its phase, then counts its lifetime
void pickup_01BB00_update(M68kRegs& r) {
    run_phase(r, 0x01B910, phases_01BB00);
    charge_bsr_w();
    count_pickup_lifetime(r.a[0]);
    cycle_charge_return();
}

// 0x01BBC6: handler of the arming item: runs its phase, its two low sprite code bits cycle, the
// cleared word reset, then the rest of its lifetime count
void pickup_01BBC6_update(M68kRegs& r) {
    run_phase(r, 0x01B920, phases_01BBC6);
    uint32_t a0 = r.a[0];
    mask_code(a0, uint16_t(step_code(a0) & 0xFFFB)); // andi.w #$FFFB,$26(a0)
    store_word(pickup::pickup_cleared_word, 0);
    charge_bsr_w();
    count_pickup_lifetime_rest(a0);
    cycle_charge_return();
}

// 0x01BC8C: handler of the stock item: runs its phase, sprite codes 0x7F2-0x7F4, then the rest of
// its lifetime count
void pickup_01BC8C_update(M68kRegs& r) {
    run_phase(r, 0x01B930, phases_01BC8C);
    uint32_t a0 = r.a[0];
    uint16_t code = step_code(a0);
    charge(12 + 8); // move.w $26(a0),d0; subi.w #$7F5,d0; bmi.s
    if (!bmi_s(int16_t(code - 0x7F5) < 0)) {
        object_write16(a0, slot::sprite_code, 0x7F2);
        charge(16); // move.w #$7F2,$26(a0)
    }
    charge_bsr_w();
    count_pickup_lifetime_rest(a0);
    cycle_charge_return();
}

// 0x01BCD0: handler of the time item: runs its phase, sprite codes 0x590-0x593, then the rest of
// its lifetime count
void pickup_01BCD0_update(M68kRegs& r) {
    run_phase(r, 0x01B940, phases_01BCD0);
    uint32_t a0 = r.a[0];
    mask_code(a0, uint16_t(step_code(a0) & 0x0593)); // andi.w #$593,$26(a0)
    charge_bsr_w();
    count_pickup_lifetime_rest(a0);
    cycle_charge_return();
}

// 0x01BD3C: handler of the shake item: runs its phase, sprite codes 0x59C-0x59F, then the rest of
// its lifetime count
void pickup_01BD3C_update(M68kRegs& r) {
    run_phase(r, 0x01B950, phases_01BD3C);
    uint32_t a0 = r.a[0];
    mask_code(a0, uint16_t(step_code(a0) & 0x059F)); // andi.w #$59F,$26(a0)
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) | 0x059C));
    charge(20); // ori.w #$59C,$26(a0)
    charge_bsr_w();
    count_pickup_lifetime_rest(a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x01B998, pickup_01B998_update);
M68K_ROUTINE(0x01BB00, pickup_01BB00_update);
M68K_ROUTINE(0x01BBC6, pickup_01BBC6_update);
M68K_ROUTINE(0x01BC8C, pickup_01BC8C_update);
M68K_ROUTINE(0x01BCD0, pickup_01BCD0_update);
M68K_ROUTINE(0x01BD3C, pickup_01BD3C_update);
M68K_ROUTINE(0x01B9AC, start_pickup_path);
M68K_ROUTINE(0x01BBEA, start_pickup_path_b);
M68K_ROUTINE(0x01BB14, start_pickup_path_random);
M68K_ROUTINE(0x01BA0E, pickup_first_arc);
M68K_ROUTINE(0x01BA3C, pickup_second_arc);
