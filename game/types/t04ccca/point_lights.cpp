// The stage event controller's flag-bank colour states: detectors set a bit of a point-light
// bank while the object they follow stands near one of a list of points; the displays light
// each newly set bit's colour group for 33 runs and then clear the bit; the follow state
// mirrors colour_switch_bits into 32 colour groups; the resets put every group of a bank back
// to its resting colours and clear the bank.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t run_counter = 0x30; // word, detectors
constexpr uint32_t seen = 0x02;        // long: the bank at the end of the last run
constexpr uint32_t bit_bytes = 0x30;   // byte per bit n

constexpr uint32_t light_points_a1 = 0x04FEC6;
constexpr uint32_t light_points_b = 0x04FF62;
constexpr uint32_t light_points_a2 = 0x050168;
constexpr uint32_t point_light_groups_a = 0x050308;
constexpr uint32_t point_light_groups_b = 0x04FFC4;
constexpr uint32_t colour_switch_groups = 0x050218;

struct Detector {
    uint32_t points;
    uint32_t entries;
    uint16_t limit;
    uint16_t bound;
    uint32_t bank;
    bool moves;
};
constexpr Detector detector_a = {light_points_a1, 7, 32, 4, point_light_bits_a, false};
constexpr Detector detector_b = {light_points_b, 7, 32, 4, point_light_bits_b, false};
constexpr Detector tracker_a = {light_points_a2, 14, 128, 6, point_light_bits_a, true};

// |a - b| in 16 bits (0x8000 stays 0x8000).
uint16_t distance(uint16_t a, uint16_t b) {
    uint16_t d = uint16_t(a - b);
    charge(4); // sub.w d1,d0
    if (!bpl_s(int16_t(d) >= 0)) {
        d = uint16_t(-d);
        charge(4); // neg.w d0
    }
    return d;
}

void detect(M68kRegs& r, const Detector& d) {
    uint32_t a0 = r.a[0];
    uint16_t n = add16(a0, run_counter, 1);
    charge(16); // cmpi.w #limit,$30(a0)
    if (!bcs_s(n < d.limit)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    uint32_t f = get32(a0, slot::link);
    r.a[1] = f;
    uint32_t entry = d.points;
    uint32_t k = d.entries - 1;
    charge(12 + 4); // lea points,a2; moveq #entries-1,d7
    do {
        uint16_t dx = distance(object_read16(f, slot::x), data16(entry));
        charge(12 + 8 + 8); // move.w 8(a1),d0; move.w (a2),d1; cmpi.w #bound,d0
        if (!bcc_s(dx >= d.bound)) {
            uint16_t dy = distance(object_read16(f, slot::y), data16(entry + 2));
            charge(12 + 12 + 8); // move.w $C(a1),d0; move.w 2(a2),d1; cmpi.w #bound,d0
            if (!bcc_s(dy >= d.bound)) {
                if (d.moves) {
                    copy16(a0, slot::x, f, slot::x);
                    copy16(a0, slot::y, f, slot::y);
                }
                uint32_t bit = data16(entry + 4) & 31;
                ram_write32(d.bank, ram_read32(d.bank) | (1u << bit));
                // move.w 4(a2),d0; move.l bank,d1; bset d0,d1; move.l d1,bank
                charge(12 + 20 + 8 + 20);
                return cycle_charge_return();
            }
        }
        entry += 8;
        charge(8); // addq.l #8,a2
    } while (charge_dbcc(k));
    cycle_charge_return();
}

uint32_t seen_bits(uint32_t a0) {
    charge(16); // move.l 2(a0),d1
    return object_read32(a0, seen);
}
void store_seen(uint32_t a0, uint32_t bank) {
    object_write16(a0, seen, uint16_t(bank >> 16));
    object_write16(a0, seen + 2, uint16_t(bank));
    charge(12 + 4 + 12); // move.w d0,4(a0); swap d0; move.w d0,2(a0)
}

// The bit loops count d7 up from 0: moveq #0,d7 before the first bit.
void first_bit() {
    charge(4); // moveq #0,d7
}
// The end of a bit's step, whichever way the step was left: on to the next bit while d7 <
// bits.
bool next_bit(uint32_t& n, Imm16 bits) {
    ++n;
    charge(4 + 8); // addq.w #1,d7; cmpi.w #bits,d7
    return bcs_s(n < bits.value);
}

// The per-bit step of a display: lit with 0x20 runs to go, or back to rest.
void show_light(M68kRegs& r, uint32_t n, uint32_t bank, uint32_t groups) {
    uint16_t g = data16(groups + 2 * n);
    // lea groups,a1; move.w d7,d2; add.w d2,d2; move.w 0(a1,d2.w),d0; btst d7,d1
    charge(12 + 4 + 4 + 14 + 6);
    if (!beq_s((bank >> n & 1) == 0)) {
        object_write8(r.a[0], bit_bytes + n, 0x20);
        charge(18); // move.b #$20,$30(a0,d7.w)
        charge(8); // ori.w #$8000,d0
        group_lo_in_d0(r, uint16_t(g | 0x8000));
    } else {
        object_write8(r.a[0], bit_bytes + n, 0);
        charge(18); // clr.b $30(a0,d7.w)
        charge(8); // ori.w #$4000,d0
        group_lo_in_d0(r, uint16_t(g | 0x4000));
    }
    cycle_charge_return();
}

template <uint16_t Bits>
void display(M68kRegs& r, uint32_t bank_address, void (*step)(M68kRegs&, uint32_t, uint32_t)) {
    uint32_t a0 = r.a[0];
    uint32_t before = seen_bits(a0);
    uint32_t bank = ram_read32(bank_address);
    charge(20); // move.l bank,d0
    auto time_bit = [&](uint32_t n) {
        charge(6); // btst d7,d1
        if (beq_s((before >> n & 1) == 0)) return;
        uint8_t t = object_read8(a0, bit_bytes + n);
        object_write8(a0, bit_bytes + n, uint8_t(t - 1));
        charge(18); // subq.b #1,$30(a0,d7.w)
        if (!bcc_s(rt::hs_b(t, 1))) { // bcc.s: the byte was not 0
            bank &= ~(1u << n);
            charge(10); // bclr d7,d0
        }
    };
    uint32_t n = 0;
    first_bit();
    do time_bit(n);
    while (next_bit(n, Bits));
    ram_write32(bank_address, bank);
    charge(20); // move.l d0,bank
    uint32_t changed = bank ^ before;
    charge(8); // eor.l d0,d1
    auto show_bit = [&](uint32_t n) {
        charge(6); // btst d7,d1
        if (beq_s((changed >> n & 1) == 0)) return;
        charge_bsr_w();
        step(r, n, ram_read32(bank_address));
    };
    n = 0;
    first_bit();
    do show_bit(n);
    while (next_bit(n, Bits));
    store_seen(a0, ram_read32(bank_address));
    cycle_charge_return();
}

// lo or hi by the stored word: hi from 0x100 on.
template <uint16_t ListBits> void switch_group(M68kRegs& r, uint16_t w) {
    charge(8); // cmpi.w #$100,d3
    bool lo = bcs_s(w < 0x100);
    charge(4 + 8); // move.w d3,d0; ori.w #ListBits,d0
    if (lo) group_lo_in_d0(r, uint16_t(w | ListBits));
    else group_hi_in_d0(r, uint16_t(w | ListBits));
}

void rest_groups(M68kRegs& r, uint32_t groups, Imm8 n) {
    charge(12 + 4); // lea groups,a1; moveq #n-1,d7
    uint32_t k = 0, d7 = uint32_t(n.value) - 1;
    do {
        charge(8 + 8); // move.w (a1)+,d0; ori.w #$4000,d0
        group_lo_in_d0(r, uint16_t(data16(groups + 2 * k) | 0x4000));
        ++k;
    } while (charge_dbcc(d7)); // dbf d7
}

} // namespace

void show_point_light_b(M68kRegs& r, uint32_t n, uint32_t bank) {
    show_light(r, n, bank, point_light_groups_b);
}
void show_point_light_a(M68kRegs& r, uint32_t n, uint32_t bank) {
    show_light(r, n, bank, point_light_groups_a);
}

// 0x04FE62: detector: sets a bit of point_light_bits_a while the linked object stands less
// than 4 from one of 7 points on both axes; frees the slot on its 32nd run
void watch_light_points_a(M68kRegs& r) { detect(r, detector_a); }
// 0x04FEFE: detector like watch_light_points_a over 7 other points, setting
// point_light_bits_b
void watch_light_points_b(M68kRegs& r) { detect(r, detector_b); }
// 0x0500F6: detector over 14 points, less than 6 from them, for 127 runs, that also moves
// onto the linked object when it sets a bit of point_light_bits_a
void track_light_points_a(M68kRegs& r) { detect(r, tracker_a); }

// 0x04FFE4: display of point_light_bits_b: keeps the object at the view centre, lights each
// newly set bit's group for 33 runs and then clears the bit
void show_point_lights_b(M68kRegs& r) {
    object_write16(r.a[0], slot::y, ram_read16(camera::view_centre_y));
    charge(24); // move.w view_centre_y,$C(a0)
    display<16>(r, point_light_bits_b, show_point_light_b);
}

// 0x05032C: display of point_light_bits_a: lights each newly set bit's group for 33 runs and
// then clears the bit
void show_point_lights_a(M68kRegs& r) {
    display<18>(r, point_light_bits_a, show_point_light_a);
}

// 0x04FF9A: puts the 16 groups of point_light_bits_b back to rest, clears the bank and moves
// on to the next state
void reset_point_lights_b(M68kRegs& r) {
    rest_groups(r, point_light_groups_b, 16);
    next_state(r.a[0]);
    store_long(point_light_bits_b, 0);
    cycle_charge_return();
}

// 0x0502E0: puts the 18 groups of point_light_bits_a back to rest, clears the bank and frees
// the slot
void end_point_lights_a(M68kRegs& r) {
    rest_groups(r, point_light_groups_a, 18);
    free_slot(r.a[0]);
    store_long(point_light_bits_a, 0);
    cycle_charge_return();
}

// 0x0501D8: puts the 32 colour-switch groups back to rest, clears colour_switch_bits and moves
// on to the next state
void reset_colour_switches(M68kRegs& r) {
    charge(12 + 4); // lea colour_switch_groups,a1; moveq #31,d7
    uint32_t n = 0, d7 = 31;
    do {
        uint16_t w = data16(colour_switch_groups + 2 * n);
        charge(8); // move.w (a1)+,d3
        switch_group<0x4000>(r, w);
        ++n;
    } while (charge_dbcc(d7)); // dbf d7
    next_state(r.a[0]);
    store_long(timed_event::colour_switch_bits, 0);
    set_bits(r.a[0], slot::flags, slot_flag::cull_x);
    cycle_charge_return();
}

// 0x050258: mirrors each changed bit of colour_switch_bits into its colour group, lit or at
// rest
void follow_colour_switches(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t current = ram_read32(timed_event::colour_switch_bits);
    uint32_t changed = current ^ seen_bits(a0);
    charge(20 + 8 + 12); // move.l colour_switch_bits,d0; eor.l d0,d1; lea colour_switch_groups,a1
    auto follow_bit = [&](uint32_t n) {
        charge(6); // btst d7,d1
        if (beq_s((changed >> n & 1) == 0)) return;
        uint16_t w = data16(colour_switch_groups + 2 * n);
        charge(4 + 4 + 14 + 6); // move.w d7,d2; add.w d2,d2; move.w 0(a1,d2.w),d3; btst d7,d0
        if (!beq_s((current >> n & 1) == 0)) {
            object_write8(a0, bit_bytes + n, 1);
            charge(18); // move.b #1,$30(a0,d7.w)
            switch_group<0x8000>(r, w);
        } else {
            object_write8(a0, bit_bytes + n, 0);
            charge(18); // clr.b $30(a0,d7.w)
            switch_group<0x4000>(r, w);
        }
    };
    uint32_t n = 0;
    first_bit();
    do follow_bit(n);
    while (next_bit(n, 32));
    store_seen(a0, ram_read32(timed_event::colour_switch_bits));
    cycle_charge_return();
}

M68K_ROUTINE(0x04FE62, watch_light_points_a);
M68K_ROUTINE(0x04FEFE, watch_light_points_b);
M68K_ROUTINE(0x0500F6, track_light_points_a);
M68K_ROUTINE(0x04FFE4, show_point_lights_b);
M68K_ROUTINE(0x05032C, show_point_lights_a);
M68K_ROUTINE(0x04FF9A, reset_point_lights_b);
M68K_ROUTINE(0x0502E0, end_point_lights_a);
M68K_ROUTINE(0x0501D8, reset_colour_switches);
M68K_ROUTINE(0x050258, follow_colour_switches);
