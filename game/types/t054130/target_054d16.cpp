// The target 0x054D16: a moving target that places itself in turn at three fixed points and
// falls to three hits at each, and indexed pieces whose index byte +0x20 selects a palette
// group, an entry of piece_byte_table and a done bit. The handler frees any object of the type
// that lies 160 pixels or more to either side of the view centre.
#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t state_table = 0x054D4A;   // ROM longs by the state byte
constexpr uint32_t palette_words = 0x0550DE; // ROM words by piece_index
constexpr uint32_t saved_points = 0x4C;      // byte: hit points saved at set-up
constexpr uint32_t end_countdown = 0x4C;     // word: countdown of the last step
constexpr uint16_t target_idle = 0x0CF0, target_flash = 0x0CF1, target_placed = 0x0CF2;

uint8_t index_of(uint32_t a0) { return get8(a0, piece_index); }

// The palette group of the piece's index with the list bits `bits`, loaded high or low.
void piece_palette(M68kRegs& r, uint8_t index, Imm16 bits, bool high) {
    uint16_t group = uint16_t(rt::data16(palette_words + index) | bits.value);
    rt::charge(12 + 14 + 8); // lea palette_words,a1; move.w (a1,d0.w),d0; ori.w #bits,d0
    if (high) palette_hi<handler_steps::GroupLoad::in_d0>(r, group);
    else palette_lo<handler_steps::GroupLoad::in_d0>(r, group);
}

// The piece's byte of the piece byte table := 0, or the hit class of the partner in a1.
void clear_piece_byte(uint8_t index) {
    rt::write8(family_054130::piece_byte_table + index / 2, 0);
    rt::charge(8 + 12 + 18); // lsr.b #1,d0; lea piece_byte_table,a2; clr.b 0(a2,d0.w)
}
void put_piece_class(uint8_t index, uint32_t a1) {
    rt::write8(family_054130::piece_byte_table + index / 2, object_read8(a1, slot::hit_class));
    rt::charge(8 + 12 + 22); // lsr.b #1,d0; lea piece_byte_table,a2; move.b 6(a1),0(a2,d0.w)
}

// Bit (index / 2) mod 32 of done_bits_a or done_bits_b set.
void set_done_bit(uint8_t index, bool second) {
    uint32_t address = second ? flow::done_bits_b : flow::done_bits_a;
    rt::write32(address, rt::read32(address) | 1u << ((index / 2) & 31));
    rt::charge(8); // lsr.b #1,d0
    if (second)
        rt::charge(20 + 8 + 20); // move.l done_bits_b,d1; bset d0,d1; move.l d1,done_bits_b
    else
        rt::charge(20 + 8 + 20); // move.l done_bits_a,d1; bset d0,d1; move.l d1,done_bits_a
}

// The partner is present (high word of hit_partner) and its class is 1-7.
uint32_t partner_of_class_1_to_7(M68kRegs& r) {
    uint32_t a1 = partner(r);
    if (a1 == 0) return 0;
    uint8_t c = get8(a1, slot::hit_class);
    if (beq_s(c == 0)) return 0; // beq.s
    rt::charge(8); // cmpi.b #8,d0
    if (bcc_s(c >= 8)) return 0; // bcc.s
    return a1;
}

// Placement of the moving target at one of its three points.
template <uint16_t Wait, uint16_t X, uint16_t Y> void place(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, target_placed);
    put16(a0, slot::hit_cooldown, Wait);
    put8(a0, slot::hit_points, 2);
    put16(a0, slot::x, X);
    put16(a0, slot::y, Y);
    grid_add(a0);
    add_state_byte(a0, 4);
    done();
}

// 0x054DC2, 0x054E5A, 0x054EF2: hit wait of the moving target.
void target_hit_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, target_idle);
    if (partner_of_class_1_to_7(r) == 0) return done();
    put16(a0, slot::flash_code, target_flash);
    put16(a0, slot::hit_cooldown, 3);
    if (!bcs_s(lose_point(a0))) return done();
    grid_remove(a0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, target_placed);
    put16(a0, slot::hit_cooldown, 1);
    add_state_byte(a0, 4);
    done();
}

// 0x054E24, 0x054EBC: timed waits: after the cooldown, the next state.
void timed_wait_advance(M68kRegs& r) {
    if (count_wrapped(r.a[0], slot::hit_cooldown)) add_state_byte(r.a[0], 4);
    done();
}
// 0x054F54: timed wait: frees the slot once the cooldown in +0x4A runs out
void timed_wait_free(M68kRegs& r) {
    if (count_wrapped(r.a[0], slot::hit_cooldown)) free_slot(r.a[0]);
    done();
}

// 0x054F60: piece set-up with saved hit points.
void piece_setup_saved(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, saved_points, object_read8(a0, slot::hit_points));
    rt::charge(20); // move.b $11(a0),$4C(a0)
    add_state_byte(a0, 4);
    uint8_t index = index_of(a0);
    if (beq_s(index == 0)) return done();
    piece_palette(r, index, 0x4000, true);
    clear_piece_byte(index);
    done();
}

// 0x054F9C: piece hit wait with reload.
void piece_hit_wait_reload(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::mode_word, 0);
    uint32_t a1 = partner_of_class_1_to_7(r);
    if (a1 == 0) return done();
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    if (!take_damage(a0, a1)) return done();
    object_write8(a0, slot::hit_points, object_read8(a0, saved_points));
    rt::charge(20); // move.b $4C(a0),$11(a0)
    pay_by_index(r, 2);
    add16(a0, slot::sprite_code, 1);
    put16(a0, slot::hit_cooldown, 3);
    add_state_byte(a0, 4);
    uint8_t index = index_of(a0);
    if (beq_s(index == 0)) return done();
    piece_palette(r, index, 0xC000, true);
    put_piece_class(index, a1);
    done();
}

// 0x055036: piece finish A: the done bit always in done_bits_a.
void piece_finish_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    sound(r, 0x45);
    add16(a0, slot::sprite_code, 1);
    add_state_byte(a0, 4);
    uint8_t index = index_of(a0);
    if (beq_s(index == 0)) return done();
    piece_palette(r, index, 0x8000, true);
    set_done_bit(index, false);
    done();
}

// 0x055076: piece set-up in the grid; index 0 is an index like any other.
void piece_setup_grid(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    grid_add(a0);
    key_from_y(r, a0);
    add_state_byte(a0, 4);
    uint8_t index = index_of(a0);
    charge(8); // cmpi.b #$40,d0
    if (!bcc_s(index >= 64)) { // bcc.s to the low load
        piece_palette(r, index, 0x4000, true);
        charge_bra(); // bra.s past the low load
    } else {
        piece_palette(r, index, 0x4000, false);
    }
    clear_piece_byte(index);
    done();
}

// 0x05515E: piece hit wait through the damage step.
void piece_hit_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    charge_bsr_w();
    object_054D16_take_hit(r.d[0], a0, r.a[1], z);
    if (beq_s(rt::z_word(z))) return done();
    uint8_t index = index_of(a0);
    uint32_t a1 = get32(a0, slot::hit_partner);
    r.a[1] = a1;
    put_piece_class(index, a1);
    pay_by_index(r, 1);
    index = index_of(a0);
    charge(8); // cmpi.b #$40,d0
    if (!bcc_s(index >= 64)) { // bcc.s to the low load
        piece_palette(r, index, 0xC000, true);
        charge_bra(); // bra.s past the low load
    } else {
        piece_palette(r, index, 0x8000, false);
    }
    done();
}

// 0x0551BA: piece finish B: after the countdown the done bit, the list-2 colours, the
// footprint removed and the slot freed.
void piece_finish_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, end_countdown)) return done();
    uint8_t index = index_of(a0);
    charge(8); // cmpi.b #$40,d0
    if (!bcc_s(index >= 64)) { // bcc.s to the second bits and the low load
        set_done_bit(index, false);
        piece_palette(r, index, 0x8000, true);
        charge_bra(); // bra.s past the low load
    } else {
        set_done_bit(index, true);
        piece_palette(r, index, 0x8000, false);
    }
    grid_remove(a0);
    free_slot(a0);
    done();
}

const uint32_t state_addresses[] = {0x004BFC, 0x054D48, 0x054D9A, 0x054DC2, 0x054E24,
                                    0x054E32, 0x054E5A, 0x054EBC, 0x054ECA, 0x054EF2, 0x054F54,
                                    0x054F60, 0x054F9C, 0x055036, 0x055076, 0x05515E, 0x0551BA};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 17);
const M68kCallSet state_set = {state_addresses, 17};

} // namespace

void object_054D16_take_hit(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z) {
    M68kRegs r{};
    r.a[0] = a0;
    r.a[1] = a1;
    r.d[0] = d0;
    auto finish = [&](bool destroyed) {
        r.d[0] = destroyed ? 0xFFFFFFFFu : 0;
        if (destroyed)
            rt::charge(4); // moveq #-1,d0
        else
            rt::charge(4); // moveq #0,d0
        d0 = r.d[0];
        a1 = r.a[1];
        z = destroyed ? 0 : 1;
        done();
    };
    if (!count_wrapped(a0, slot::hit_cooldown)) return finish(false);
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    bool destroyed;
    // Each arm ends in the branch of its damage step, taken on the destroying hit to the
    // destroyed step below, and otherwise returns 0 on its own path: no arm jumps over the
    // other.
    if (beq_s(get16(a0, slot::aux_word) == 0)) {
        uint32_t p = partner(r);
        if (p == 0) return finish(false);
        if (beq_s(get8(p, slot::hit_class) == 0)) return finish(false);
        pay(r);
        sound(r, 0x30);
        put16(a0, slot::hit_cooldown, 3);
        object_write16(a0, slot::flash_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
        rt::charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$22(a0)
        destroyed = take_damage(a0, p);
    } else {
        sound(r, 0x30);
        put16(a0, slot::hit_cooldown, 3);
        object_write16(a0, slot::flash_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
        rt::charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$22(a0)
        destroyed = bcs_s(lose_point(a0));
    }
    if (!destroyed) return finish(false); // the return of 0 of the arm that ran
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add_state_byte(a0, 4);
    put16(a0, end_countdown, 1);
    add16(a0, slot::sprite_code, 2);
    finish(true);
}

// 0x054D16: moving target and its pieces: runs the routine of the state table for the
// object's state byte, then frees an object 160 or more to either side of the view centre
void object_054D16_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch_byte(r, state_table, state_set);
    uint16_t d = uint16_t(rt::read16(camera::view_centre_x) - object_read16(a0, slot::x));
    rt::charge(16 + 12); // move.w view_centre_x,d0; sub.w 8(a0),d0
    if (!bpl_s(int16_t(d) >= 0)) { // bpl.s
        d = uint16_t(-d);
        rt::charge(4); // neg.w d0
    }
    rt::charge(8); // cmpi.w #160,d0
    if (bcs_s(d < 160)) return done();
    key_max(r, a0);
    free_slot(a0);
    done();
}

M68K_ROUTINE(0x054D16, object_054D16_update);
M68K_ROUTINE(0x054D9A, (place<3, 4884, 800>));
M68K_ROUTINE(0x054E32, (place<1, 4860, 824>));
M68K_ROUTINE(0x054ECA, (place<1, 4836, 848>));
M68K_ROUTINE(0x054DC2, target_hit_wait);
M68K_ROUTINE(0x054E5A, target_hit_wait);
M68K_ROUTINE(0x054EF2, target_hit_wait);
M68K_ROUTINE(0x054E24, timed_wait_advance);
M68K_ROUTINE(0x054EBC, timed_wait_advance);
M68K_ROUTINE(0x054F54, timed_wait_free);
M68K_ROUTINE(0x054F60, piece_setup_saved);
M68K_ROUTINE(0x054F9C, piece_hit_wait_reload);
M68K_ROUTINE(0x055036, piece_finish_a);
M68K_ROUTINE(0x055076, piece_setup_grid);
M68K_ROUTINE(0x05515E, piece_hit_wait);
M68K_ROUTINE(0x0551BA, piece_finish_b);
