// The carrier 0x05D94C at work: the timed drive-in, the straight run along its heading until
// the collision grid blocks it, and the four turning states toward a main direction at right
// angles to the blocked one. Every scored hit by a player's hitter pays the carrier type's
// points and flashes it; throughout, the carrier keeps its turret alive.
#include "game/objects/runners.h"
#include "game/types/t05887a/carrier_local.h"

using namespace rt;
using namespace turret_carrier;

namespace {

// object_05D94C_drive: the run velocity (speed 0x48, raised with the difficulty) and the probe
// offsets (speed 0x88) along the rounded heading, the draw key from y, the turret kept alive.
void drive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    uint8_t dir = rounded_to_d4(r, heading_of(a0));
    set_velocity(r, dir, 0x48, true);
    set_probe(r, dir, 0x88);
    key_from_y(r, a0);
    r.a[1] = get32(a0, slot::link);
    put16(r.a[1], keep_alive, 3);
    done();
}

// object_05D94C_animate_carrier: one step of the list for the heading's direction.
void animate_carrier(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    uint32_t list = list_of(carrier_lists, heading_of(a0));
    animate(r, list, 3);
    done();
}

// object_05D94C_carrier_hit_check: the turret kept alive, the normal attribute, and a hit by a
// player's hitter (class below 8 with a player part) scored every sixth call at most.
void carrier_hit_check(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    r.a[1] = get32(a0, slot::link);
    put16(r.a[1], keep_alive, 3);
    put8(a0, slot::sprite_attr, 0x12);
    if (!count_byte_held(a0, count)) return done();
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t c = get8(h, slot::hit_class);
    rt::charge(8); // cmpi.b #8,d0
    if (bcc_s(c >= 8)) return done();
    rt::charge(8); // andi.b #3,d0
    if (beq_s((c & 3) == 0)) return done();
    pay(r);
    sound(r, 0x3C);
    put8(a0, count, 5);
    put8(a0, slot::sprite_attr, 0x0D);
    done();
}

// 0x05DCFC: the drive-in; when its count runs out, grid probing on and the pair starts.
void drive_in(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    drive(r);
    animate_carrier(r);
    if (!count_byte_held(a0, count)) return done();
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    put8(a0, slot::sprite_attr, 0x12);
    put16_reg(a0, slot::state, run_state(heading_of(a0)));
    r.a[1] = get32(a0, slot::link);
    put8(r.a[1], slot::sprite_attr, 0x12);
    put16(r.a[1], slot::state, 0x40);
    done();
}

// 0x05DD52: the run; a blocked probe stops the carrier and starts a turn to one side or the
// other at random.
void run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    drive(r);
    animate_carrier(r);
    if (!beq_s(get8(a0, probe_result) == 0)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
        put16(a0, anim_word, 0);
        uint16_t v = random(r);
        uint32_t q = quadrant(heading_of(a0));
        // addi.b #$10,d1; lsr.b #6,d1; addq.b #1,d1; btst #3,d0
        rt::charge(8 + 18 + 4 + 10);
        uint32_t j = q + 1;
        if (!beq_s((v & 0x08) == 0)) {
            j = q + 3;
            rt::charge(4); // addq.b #2,d1
        }
        j &= 3;
        // andi.w #3,d1; add.w d1,d1; add.w d1,d1; addi.w #$20,d1
        rt::charge(8 + 4 + 4 + 8);
        put16_reg(a0, slot::state, uint16_t(0x20 + 4 * j));
    }
    carrier_hit_check(r);
    done();
}

// 0x05DDA4, 0x05DDD0, 0x05DDFC, 0x05DE28: one turning step toward T per call; the run state N
// in the call that finds the heading on T.
template <uint8_t T, uint16_t N> void turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animate_carrier(r);
    r.d[0] = rt::set_low_byte(r.d[0], heading_of(a0));
    r.d[1] = T;
    if constexpr (T < 0x80) rt::charge(4); // moveq #T,d1
    else rt::charge(12);                    // move.l #T,d1
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    uint8_t s = uint8_t(r.d[0]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + s));
    rt::charge(16); // add.b d0,$25(a0)
    if (beq_s(s == 0)) set_state(a0, N);
    carrier_hit_check(r);
    done();
}

} // namespace

M68K_ROUTINE(0x05DCFC, drive_in);
M68K_ROUTINE(0x05DD52, run);
M68K_ROUTINE(0x05DDA4, (turn<0x00, 0x10>));
M68K_ROUTINE(0x05DDD0, (turn<0x40, 0x14>));
M68K_ROUTINE(0x05DDFC, (turn<0x80, 0x18>));
M68K_ROUTINE(0x05DE28, (turn<0xC0, 0x1C>));
