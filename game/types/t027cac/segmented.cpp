// The segmented enemy's handler: one state routine by the state byte through the ROM table at
// 0x0297C6, then the draw key; and the leaving states of a member that has left the chain:
// the launch, the unlink that repairs the ring and changes pool, three timed fly-offs and the
// final count-down.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/types/t027cac/segment_local.h"

using namespace rt;
using namespace segment;

namespace {

constexpr uint32_t fly_lists_a = 0x02B022;
constexpr uint32_t fly_lists_b = 0x02AFB2;
constexpr uint8_t launched_pool = 0x70;

const uint32_t segment_state_addresses[] = {
    0x0297C4, 0x0298C8, 0x029A30, 0x029B1A, 0x029C82, 0x029E68, 0x029F0A, 0x02A24C, 0x02A2E0,
    0x02A34A, 0x02AC04, 0x02AC44, 0x02ACA0, 0x02AD38, 0x02ADD6, 0x02AE4A, 0x02AE56,
};
static_assert(sizeof segment_state_addresses / sizeof segment_state_addresses[0] == 17);
const M68kCallSet segment_state_set = {segment_state_addresses, 17};

// The velocity of the heading at move_speed, and the look-ahead of speed 0x70.
void launch_velocity(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t h = object_read8(a0, slot::heading);
    charge(12 + 4 + 12); // move.b $25(a0),d0; moveq #0,d1; move.b $50(a0),d1
    velocity(r, h, object_read8(a0, move_speed), false);
    store_velocity(r);
    charge(4); // moveq #$70,d1
    velocity(r, h, 0x70, false);
    store_step(r);
}

void launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    launch_velocity(r);
    put8(a0, slot::cull_margin, 0x10);
    and8(a0, slot::flags, uint8_t(~slot_flag::hit_checks));
    add_state_byte(a0, 0x10);
}

// 0x02AC04: leaves with the current heading: launch velocity, cull margin 0x10, hit checks off,
// state byte + 0x10
void launch_on_heading(M68kRegs& r) {
    launch(r);
    cycle_charge_return();
}

// 0x02AC44: leaves the ring (its neighbours linked to each other), launches and changes pool; freed
// when no pool takes it
void unlink_and_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = object_read32(a0, chain_prev), n = object_read32(a0, chain_next);
    r.a[1] = p;
    r.a[2] = n;
    object_write32(p, chain_next, n);
    object_write32(n, chain_prev, p);
    // movea.l $54(a0),a1; movea.l $40(a0),a2; move.l a2,$40(a1); move.l a1,$54(a2)
    charge(16 + 16 + 16 + 16);
    launch(r);
    r.d[0] = launched_pool;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(r.d[0], a0, r.a[1]);
    charge(4); // tst.l d0
    if (beq_s(r.d[0] == 0)) free_slot(a0);
    cycle_charge_return();
}

enum class Fly { a, b, plain };

void fly_off(M68kRegs& r, Fly kind) {
    uint32_t a0 = r.a[0];
    if (count_wrapped8(a0, state_timer)) {
        if (kind == Fly::plain) {
            stop(a0);
            put8(a0, state_timer, 3);
        } else {
            put16(a0, slot::flash_code, 0);
            if (kind == Fly::b) put16(a0, slot::sprite_code, 0x069E);
            put8(a0, state_timer, 0x0F);
            or8(a0, chain_flags, 0x20);
        }
        add_state_byte(a0, 0x10);
        return cycle_charge_return();
    }
    if (kind != Fly::plain) {
        uint32_t lists = kind == Fly::a ? fly_lists_a : fly_lists_b;
        uint32_t list = read_rom_long(lists + 4u * eighth(object_read8(a0, slot::heading)));
        // move.b $25(a0),d0; addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0; lea lists,a1
        charge(12 + 8 + 8 + 12 + 12);
        charge_jsr_abs_l();
        animate(r, list, 3);
    }
    if (!count_held8(a0, turn_timer)) return cycle_charge_return();
    uint8_t c = object_read8(a0, contact_byte);
    r.d[2] = set_low_byte(r.d[2], c);
    charge(12); // move.b $1F(a0),d2
    if (beq_s(c == 0)) return cycle_charge_return();
    put8(a0, turn_timer, 7);
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    charge(12); // move.b $25(a0),d0
    uint32_t x = 0;
    charge_jsr_abs_l();
    quantise_heading_value(r.d[0], r.d[1], r.d[2], r.a[1], x);
    object_write8(a0, slot::heading, uint8_t(r.d[1]));
    charge(12); // move.b d1,$25(a0)
    launch_velocity(r);
    cycle_charge_return();
}

// 0x02ACA0: a launched member flies off animated by fly_lists_a, turning off walls, until its
// timer runs out; then it sets chain_flags bit 5 and moves on 0x10 states
void fly_off_animated_a(M68kRegs& r) { fly_off(r, Fly::a); }
// 0x02AD38: the same animated by fly_lists_b, ending on sprite code 0x069E
void fly_off_animated_b(M68kRegs& r) { fly_off(r, Fly::b); }
// 0x02ADD6: the same without animation; at the end it stops and waits 3 frames
void fly_off_plain(M68kRegs& r) { fly_off(r, Fly::plain); }

// 0x02AE4A: counts its state timer down, then frees the slot
void count_down_then_free(M68kRegs& r) {
    if (count_wrapped8(r.a[0], state_timer)) free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0297AA, segmented_enemy_update);
M68K_ROUTINE(0x02AC04, launch_on_heading);
M68K_ROUTINE(0x02AC44, unlink_and_launch);
M68K_ROUTINE(0x02ACA0, fly_off_animated_a);
M68K_ROUTINE(0x02AD38, fly_off_animated_b);
M68K_ROUTINE(0x02ADD6, fly_off_plain);
M68K_ROUTINE(0x02AE4A, count_down_then_free);

// 0x0297AA: the segmented enemy's handler: runs the member's state routine by its state byte,
// then sets the draw key from y
void segmented_enemy_update(M68kRegs& r) {
    uint32_t a0 = r.a[object_register];
    uint8_t s = object_read8(a0, state_byte);
    r.d[0] = s;
    uint32_t routine = data32(segment::state_table + s);
    r.a[1] = routine;
    // moveq #0,d0; move.b $20(a0),d0; lea state_table,a1; movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 12 + 18);
    charge_jsr_ind();
    m68k_call_known(segment_state_set, routine, r);
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a0);
    cycle_charge_return();
}
