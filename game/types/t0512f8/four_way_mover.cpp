// The four-way mover 0x053B80: launches along one axis, glides to a stop and stands as a solid
// block of the collision grid; it takes hits of classes 1-7 only while it stands, and every
// third survived hit makes it slide a quarter-turn direction towards the nearest player when
// the grid ahead is free. Destroyed, it spawns its debris and frees itself 8 calls later.
#include "game/objects/runners.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

using namespace rt;
using namespace t0512f8_steps;

namespace {

constexpr uint32_t state_table = 0x053B94; // ROM longs by state
constexpr uint32_t stand_list = 0x053BDA;  // ROM sprite list (also the hit recovery)
constexpr uint32_t glide_list = 0x053D10;  // ROM sprite list
constexpr uint32_t timer = 0x30;           // word: countdown of the timed states
constexpr uint32_t launch_word_32 = 0x32;  // word, written at launch only
constexpr uint32_t hits_to_slide = 0x34;   // word: survived hits left before a slide
constexpr uint32_t launch_points = 0x3C;   // byte: hit points at launch
constexpr uint32_t launch_word_48 = 0x48;  // word, written at launch only
constexpr uint32_t recovery = 0x4C;        // byte: calls left without hits

constexpr uint16_t still_sprite = 0x0730;
constexpr uint16_t stopped_sprite = 0x0734;

// 0x053BCA: mover_053B80_animate.
void animate_only(M68kRegs& r) {
    animate(r, stand_list, 3);
    done();
}

// The four launches: one velocity long along an axis.
template <uint16_t Count, uint32_t Field, int16_t Speed> void launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, timer, Count);
    set_state(a0, 0x20);
    put16(a0, launch_word_48, 0x30);
    object_write8(a0, launch_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$3C(a0)
    put16(a0, launch_word_32, 0x28);
    put32(a0, Field, uint32_t(uint16_t(Speed)) << 16);
    done();
}

// 0x053CB8: mover_053B80_glide.
void glide(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animate(r, glide_list, 3);
    for (uint32_t field : {slot::vel_x, slot::vel_y}) {
        uint32_t v = object_read32(a0, field);
        object_write32(a0, field, v - uint32_t(int32_t(v) >> 6));
        charge(16 + 20 + 24); // move.l field(a0),d0; asr.l #6,d0; sub.l d0,field(a0)
    }
    if (count_wrapped(a0, timer)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, stopped_sprite);
        set_state(a0, 0x24);
        put16(a0, timer, 7);
        grid_add(a0);
    }
    done();
}

// 0x053D16: mover_053B80_settle.
void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, timer)) {
        put16(a0, slot::sprite_code, still_sprite);
        set_state(a0, 0x28);
        put16(a0, hits_to_slide, 2);
    }
    done();
}

// 0x053D3C: mover_053B80_stand.
void stand(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(get8(a0, recovery) == 0)) {
        animate(r, stand_list, 3);
        charge_bra(); // bra.s past the still sprite
    } else {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, still_sprite);
    }
    uint8_t left = get8(a0, recovery);
    if (!beq_s(left == 0)) {
        object_write8(a0, recovery, uint8_t(left - 1));
        charge(16); // subq.b #1,$4C(a0)
        return done();
    }
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t c = get8(h, slot::hit_class);
    if (beq_s(c == 0)) return done();
    charge(8); // cmpi.b #8,d0
    if (!bcs_s(c < 8)) return done();
    sound(r, 0x30);
    pay(r);
    put8(a0, recovery, 5);
    if (bcs_s(lose_point(a0))) {
        put16(a0, timer, 7);
        set_state(a0, 0x30);
        spawn_offset_untested(r, 0x2700, 0, 32);
        if (spawn(r, 0x2920)) {
            object_write8(r.a[1], slot::hit_points, object_read8(a0, launch_points));
            charge(20); // move.b $3C(a0),$11(a1)
        }
        return done();
    }
    if (count_wrapped(a0, hits_to_slide)) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, stopped_sprite);
        put16(a0, timer, 3);
        set_state(a0, 0x2C);
    }
    done();
}

// find_nearest_player, then the direction from the own point to the player's, quantised to a
// quarter turn: (d - 0x70) & 0xC0.
uint8_t quarter_towards_player(M68kRegs& r) {
    register_steps::find_nearest(r);
    register_steps::angle_to_slot(r, r.a[1], true);
    uint8_t d = uint8_t((uint8_t(r.d[0]) - 0x70) & 0xC0);
    r.d[0] = set_low_byte(r.d[0], d);
    charge(8 + 8); // subi.b #$70,d0; andi.b #$C0,d0
    return d;
}

void velocity(M68kRegs& r, uint8_t d, Imm16 speed) {
    uint32_t x = 0;
    r.d[0] = set_low_byte(r.d[0], d);
    r.d[1] = set_low_word(r.d[1], speed.value);
    charge(8); // move.w #speed,d1
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}

// 0x053E04: mover_053B80_steer. The probe's result register is d5, which a point outside the
// grid window leaves as the direction search left it.
void steer(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, timer)) return done();
    put16(a0, slot::anim_timer, 0); // clr.w $4E(a0): timer and index
    put16(a0, timer, 7);
    set_state(a0, 0x20);
    velocity(r, quarter_towards_player(r), 0xA0);
    uint16_t px = uint16_t(object_read16(a0, slot::x) + (r.d[2] >> 16));
    uint16_t py = uint16_t(object_read16(a0, slot::y) + (r.d[3] >> 16));
    r.d[2] = set_low_word(r.d[2], px);
    r.d[3] = set_low_word(r.d[3], py);
    charge(4 + 12 + 4 + 12); // swap d2; add.w 8(a0),d2; swap d3; add.w $C(a0),d3
    charge_jsr_abs_l();
    grid_test_at_object(px, py, a0, r.d[5]);
    charge(4); // tst.b d5
    if (bne_s((r.d[5] & 0xFF) != 0)) return done();
    velocity(r, quarter_towards_player(r), 0x50);
    register_steps::store_velocity(r);
    grid_remove(a0);
    done();
}

// 0x053EB4: mover_053B80_expire.
void expire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, timer)) {
        grid_remove(a0);
        key_max(r, a0);
        free_slot(a0);
    }
    done();
}

const uint32_t state_addresses[] = {0x053BC8, 0x053BCA, 0x053BE6, 0x053C18, 0x053C4A, 0x053C86,
                                    0x053CB8, 0x053D16, 0x053D3C, 0x053E04, 0x053EB4};
const M68kCallSet state_set = {state_addresses, 11};

} // namespace

// 0x053B80: the state routine, then the draw key from y, also after a free.
void four_way_mover_053B80_update(uint32_t a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x053B80, four_way_mover_053B80_update);
M68K_ROUTINE(0x053BCA, animate_only);
M68K_ROUTINE(0x053BE6, (launch<39, slot::vel_y, -3>));
M68K_ROUTINE(0x053C18, (launch<23, slot::vel_x, 2>));
M68K_ROUTINE(0x053C4A, (launch<23, slot::vel_x, -2>));
M68K_ROUTINE(0x053C86, (launch<39, slot::vel_y, 3>));
M68K_ROUTINE(0x053CB8, glide);
M68K_ROUTINE(0x053D16, settle);
M68K_ROUTINE(0x053D3C, stand);
M68K_ROUTINE(0x053E04, steer);
M68K_ROUTINE(0x053EB4, expire);
