// The scripted mover 0x02DF28 and the steps both mover types share: a mover is placed at one
// of four spots, waits for its door to open, emerges in two frames, performs its scripts with
// a follower on it and leaves in three frames. Its door and its follower are objects of the
// same type, in states of their own.
#include <utility>

#include "game/types/t02df28/local.h"
#include "game/types/t02df28/t02df28.h"

using namespace rt;
using namespace t02df28_steps;

namespace mover {

void mover_exit(M68kRegs& r, const MoverType& t) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, mover_timer)) return cycle_charge_return();
    uint8_t frame = object_read8(a0, mover_frame);
    r.d[0] = frame;
    r.a[1] = t.exit_frames;
    object_write16(a0, slot::sprite_code, data16(t.exit_frames + frame));
    // moveq #0,d0; move.b $33(a0),d0; lea exit_frames,a1; move.w (a1,d0.w),$26(a0)
    charge(4 + 12 + 12 + 22);
    put8(a0, mover_timer, 1);
    frame = uint8_t(frame + 2);
    object_write8(a0, mover_frame, frame);
    charge(16 + 16); // addq.b #2,$33(a0); cmpi.b #6,$33(a0); bne.s
    if (bne_s(frame != 6)) return cycle_charge_return();
    free_slot(a0);
    cycle_charge_return();
}

void place_at(M68kRegs& r, Imm16 x, Imm16 y, void (*place)(M68kRegs& r)) {
    put16(r.a[0], slot::x, x);
    put16(r.a[0], slot::y, y);
    charge_bra();
    place(r);
}

void mover_perform(M68kRegs& r, const MoverType& t) {
    charge_bsr_w();
    run_action_script(r, t.action);
    charge_bsr_w();
    run_movement_script(r, t.movement_script);
    cycle_charge_return();
}

void place_mover(M68kRegs& r, Imm16 dx, Imm16 dy, Imm16 wait_state,
                 Imm16 emerging_sprite,
                 Imm16 third_record, Imm16 third_sprite) {
    uint32_t a0 = r.a[0];
    if (uint32_t door = spawn_offset(r, mover_record, dx, dy)) {
        put16(door, mover_state, 0x28);
        put_address(door, link, a0);
        if (third_record.value != 0) {
            uint32_t third = spawn(r, third_record);
            if (third) put16(third, slot::sprite_code, third_sprite);
        }
        put16(a0, mover_state, wait_state);
        charge_bra();
    } else {
        put16(a0, mover_state, 0x10); // no door: it emerges at once
        put16(a0, slot::sprite_code, emerging_sprite);
    }
    put8(a0, mover_timer, 3);
    put8(a0, mover_frame, 0);
    cycle_charge_return();
}

} // namespace mover

using namespace mover;

namespace {

constexpr MoverType mover_02DF28 = {
    {0x02E160, 0x253, 0x480}, 0x02E1DA, 0x02E06C, 0x02E246, 0x3F0,
};

// Places the mover at its spot and spawns its door (0x29E0) 4 pixels further in y.
void mover_place(M68kRegs& r) { place_mover(r, 0, 4, 0x24, 0x3F1); }

// The mirrored spots: the movement script's x values negated, the sprite and the facing turned.
void mover_place_mirrored(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, move_flags, uint8_t(object_read8(a0, move_flags) | 4));
    object_write8(a0, slot::spawn_param, uint8_t(object_read8(a0, slot::spawn_param) | 0x80));
    object_write8(a0, mover_facing, uint8_t(object_read8(a0, mover_facing) | 1));
    charge(20 + 20 + 20); // ori.b #4,$4F(a0); ori.b #$80,$10(a0); ori.b #1,facing(a0)
    mover_place(r); // falls through into the placement
}

// The follower sits on the mover, one pixel further in y, until the mover's script has ended.
void mover_follow(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = linked(a0, link);
    r.a[1] = p;
    charge(12); // tst.b $39(a1); bne.s
    if (bne_s(object_read8(p, mover_done) != 0)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    object_write16(a0, slot::x, object_read16(p, slot::x));
    object_write16(a0, slot::y, object_read16(p, slot::y));
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 1));
    charge(20 + 20 + 16); // move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0); addq.w #1,$0C(a0)
    cycle_charge_return();
}

// The door stays shut 17 calls, then slides open toward +x at half a pixel per frame.
void door_open_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, door_timer)) return cycle_charge_return();
    put16(a0, slot::sprite_code, 0xFF5);
    put16(a0, door_timer, 0x30);
    put32(a0, slot::vel_x, 0x00008000);
    put16(a0, mover_state, 0x30);
    cycle_charge_return();
}

// 49 calls later the door stops and releases its mover.
void door_release_mover(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, door_timer)) return cycle_charge_return();
    object_write32(a0, slot::vel_x, 0);
    charge(24); // clr.l $28(a0)
    uint32_t m = linked(a0, link);
    r.a[1] = m;
    put16(m, mover_state, 0x10);
    put16(m, slot::sprite_code, 0x3F1);
    put16(a0, mover_state, 0x34);
    cycle_charge_return();
}

// Once its mover's slot is free the door slides shut.
void door_wait_mover_gone(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = linked(a0, link);
    r.a[1] = m;
    charge(8); // tst.w (a1); bne.s
    if (bne_s(tst_w(object_read16(m, slot::handler_id)))) return cycle_charge_return();
    put32(a0, slot::vel_x, 0xFFFF8000);
    put16(a0, door_timer, 0x30);
    put16(a0, mover_state, 0x38);
    cycle_charge_return();
}

void door_close_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, door_timer)) return cycle_charge_return();
    object_write32(a0, slot::vel_x, 0);
    charge(24); // clr.l $28(a0)
    put16(a0, slot::sprite_code, 0xFF4);
    put16(a0, mover_state, 0x3C);
    cycle_charge_return();
}

} // namespace

// 0x02DF28: the state routine of mover_state (0x00-0x3C), then the draw key from y.
void scripted_mover_02DF28_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    switch (state_index(r, mover_state, 0x3C)) {
    case 0x00 / 4: place_at(r, 0x170, 0x2A0, mover_place); break;
    case 0x04 / 4: place_at(r, 0x1C0, 0x2CC, mover_place); break;
    case 0x08 / 4: place_at(r, 0x290, 0x2A0, mover_place_mirrored); break;
    case 0x0C / 4: place_at(r, 0x240, 0x2CC, mover_place_mirrored); break;
    case 0x10 / 4: mover_emerge<mover_02DF28>(r); break;
    case 0x14 / 4:
    case 0x1C / 4: mover_perform(r, mover_02DF28); break;
    case 0x18 / 4: mover_exit(r, mover_02DF28); break;
    case 0x20 / 4: mover_follow(r); break;
    case 0x24 / 4: cycle_charge_return(); break; // waits for its door
    case 0x28 / 4:
        put16(a0, slot::sprite_code, 0xFF4);
        put16(a0, door_timer, 0x10);
        put16(a0, mover_state, 0x2C);
        cycle_charge_return();
        break;
    case 0x2C / 4: door_open_start(r); break;
    case 0x30 / 4: door_release_mover(r); break;
    case 0x34 / 4: door_wait_mover_gone(r); break;
    case 0x38 / 4: door_close_stop(r); break;
    case 0x3C / 4: cycle_charge_return(); break; // the door stays shut
    default: break;
    }
    key_from_y(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x02DF28, scripted_mover_02DF28_update);
