// The fields and steps that the six-piece target 0x05F26A, its pieces (the sweeping turret
// 0x05F96A, the breakable piece 0x06022A, the aiming enemy 0x05FEA2), the straight shots and the
// twin movers share: the nested dispatch by a byte of the slot, the pieces' link to their body.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t05e384/local.h"

namespace t05e384_steps {

namespace target {
constexpr uint32_t state_byte = 0x21;      // byte: the low byte of the state word
constexpr uint32_t pause_timer = 0x31;     // byte: calls left in a pause
constexpr uint32_t turret_facing = 0x32;   // byte: the facing of a turret or barrel
constexpr uint32_t hit_timer = 0x34;       // byte: counted up to 0 by tick_hit_timer
constexpr uint32_t flash_flags = 0x36;     // byte of the target and the breakable piece: bit 6
                                           // the hit flash shows
constexpr uint32_t sweep_flags = 0x36;     // byte of a turret or barrel: bit 5 the turn
                                           // direction, bit 1 cleared at an attack's end
constexpr uint32_t alt_sprite_attr = 0x37; // byte: the attribute byte exchanged for the flash
constexpr uint32_t sub_state = 0x38;       // byte: the second level of the dispatch
constexpr uint32_t sub_step = 0x3A;        // byte: the third level of the dispatch
constexpr uint32_t shot_param = 0x3C;      // byte of the turret: copied into every shot
constexpr uint32_t repeat_count = 0x3C;    // byte of the aiming enemy: the scripts' loop count,
                                           // copied into every shot
constexpr uint32_t aim_angle = 0x45;       // byte: the angle toward the target
constexpr uint32_t target_facing = 0x46;   // byte: the facing toward the target
constexpr uint32_t body_link = 0x4C;       // long: the body that placed a piece
constexpr uint32_t piece_offsets = 0x44;   // six signed words of the body: piece address -
                                           // body address, the first piece's first

constexpr uint8_t turn_down = 0x20; // bit 5 of sweep_flags: the facing falls
} // namespace target

// moveq #0,d0; move.b field(a0),d0; [andi.b #mask,d0;] lsl.w #2,d0 (lsl.b when the offset is
// a byte); lea table,a1; movea.l 0(a1,d0.w),a1; jsr (a1): the routine that a ROM table names
// for the byte, when it is one of the set. The move.b is the 12 of dispatch_offset's first move.
template <uint8_t mask = 0xFF, bool byte_offset = false>
inline void call_by_byte(uint32_t a0, uint32_t table, uint32_t field, const M68kCallSet& set) {
    uint8_t n = object_read8(a0, field) & mask;
    uint16_t offset = byte_offset ? uint8_t(n * 4) : uint16_t(n * 4);
    if constexpr (mask != 0xFF) {
        charge(4 + 8 + 10); // moveq #0,d0; andi.b #mask,d0; lsl.w #2,d0
    } else if constexpr (byte_offset) {
        charge(4 + 10); // moveq #0,d0; lsl.b #2,d0
    } else {
        charge(4 + 10); // moveq #0,d0; lsl.w #2,d0
    }
    dispatch_offset(a0, table, offset, set);
}

// jsr tick_hit_timer.
inline void hit_timer_step(uint32_t a0) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    tick_hit_timer(a0, z);
}

// move.b 6(a1),d0; beq.s; subq.b #8,d0; bpl.s: a hitter class that deals damage (1 to 7 and
// 0x88 to 0xFF).
inline bool damaging_class(uint32_t hitter) {
    uint8_t k = get8(hitter, slot::hit_class);
    if (beq_s(k == 0)) return false;
    charge(4); // subq.b #8,d0
    return !bpl_s(int8_t(uint8_t(k - 8)) >= 0);
}

// Exchange the bytes +0x14 and +0x37 of a slot.
inline void swap_attrs(uint32_t a) {
    uint8_t shown = object_read8(a, slot::sprite_attr);
    object_write8(a, slot::sprite_attr, object_read8(a, target::alt_sprite_attr));
    object_write8(a, target::alt_sprite_attr, shown);
    charge(12 + 20 + 12); // move.b $14(a1),d0; move.b $37(a1),$14(a1); move.b d0,$37(a1)
}

// bclr #6,$36(a0); beq.s; then the attribute exchange: true when the flash was showing.
inline bool flash_was_on(uint32_t a0) {
    uint8_t f = object_read8(a0, target::flash_flags);
    object_write8(a0, target::flash_flags, f & ~0x40);
    charge(20); // bclr #6,$36(a0)
    return !beq_s((f & 0x40) == 0);
}

// A shot at the muzzle of the facing: the shot `s` at the object's position plus the x, y words
// of `points` (ROM, by facing x 4), with the facing (kept in d1) in its turret facing, aim angle
// and heading: the caller charges those three writes.
inline void place_shot_at_muzzle(uint32_t a0, uint32_t s, uint32_t points) {
    uint8_t f = get8(a0, target::turret_facing);
    uint32_t o = uint8_t(f * 4);
    charge(4 + 4 + 4 + 12); // move.b d0,d1; add.b d0,d0; add.b d0,d0; lea points,a2
    object_write16(s, slot::x, uint16_t(object_read16(a0, slot::x) + data16(points + o)));
    object_write16(s, slot::y, uint16_t(object_read16(a0, slot::y) + data16(points + 2 + o)));
    // move.w 8(a0),d2; add.w 0(a2,d0.w),d2; move.w d2,8(a1);
    // move.w $C(a0),d2; add.w 2(a2,d0.w),d2; move.w d2,$C(a1)
    charge(12 + 14 + 12 + 12 + 14 + 12);
    object_write8(s, target::turret_facing, f);
    object_write8(s, target::aim_angle, f);
    object_write8(s, slot::heading, f);
}

// sweep_turret.cpp: pause_timer := 1 and the next step.
void sweep_turret_pause_1(uint32_t a0);

// aiming_enemy.cpp: the aim at the target in `link`, the sprite of the barrel position and
// the test of the direction to the target against the front arc.
void aiming_enemy_aim_at_link(uint32_t a0);
void aiming_enemy_select_sprite(uint32_t a0);
void aiming_enemy_check_arc(uint32_t a0);

} // namespace t05e384_steps
