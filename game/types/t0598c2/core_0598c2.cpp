// The five-stage core of the composite enemy 0x0598C2, in a left-hand and a right-hand form: its
// set-up with the shuttle beside it, the stage routines that leave a marker as each stage falls,
// the recovery that restores the hit points and sends the shuttle in, the return routines that
// wait for the shuttle on the core's x and put it back, and the closing countdown.
//
// A core whose shuttle could not be made (no free slot, shuttle_slot 0) writes nothing through
// the missing shuttle (the board's writes through it go to the address 0, charged, and are
// dropped) and takes it as arrived at once, so it goes on with its stages.
#include <utility>

#include "game/objects/port_guards.h"
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint16_t shuttle_record = 0x3DB0;
constexpr uint16_t standing_sprite = 0x0DF4; // the core's sprite while a stage stands
constexpr uint8_t flip_bit = 0x40;           // bit 6 of sprite_attr

struct Side {
    int dx;              // the shuttle's side, -8 or +8
    uint16_t core_state; // the core's first stage state
    uint16_t shuttle_sprite;
    uint16_t marker_record;
    uint32_t shuttle_vel_x; // the shuttle's drift toward the core, +0.5 or -0.5 per step
};
constexpr Side left = {-8, 0x94, 0x1265, 0x3F50, 0x00008000u};
constexpr Side right = {8, 0xAC, 0x108D, 0x3F40, 0xFFFF8000u};

// movea.l $48(a0),a1: the shuttle, or 0 when none was made.
uint32_t shuttle_of(M68kRegs& r) {
    r.a[1] = get32(r.a[0], shuttle_slot);
    return r.a[1];
}

// 0x05A4BE and 0x05A50C: the core is its own group of five stages; the shuttle 8 pixels out and
// 8 down from where its record puts it, in state 4.
template <const Side& side> void build_core(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    found_group(r, 0x1F);
    set_bits(a0, slot::sprite_attr, flip_bit);
    set_state(a0, side.core_state);
    put16(a0, slot::flash_source, standing_sprite + 1);
    object_write8(a0, kept_hit_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$45(a0)
    if (!spawn(r, shuttle_record)) {
        put32(a0, shuttle_slot, 0);
        return done();
    }
    uint32_t s = r.a[1];
    put16(s, slot::state, 4);
    put_address(a0, shuttle_slot, s);
    set_bits(s, slot::sprite_attr, flip_bit);
    put16(s, slot::sprite_code, side.shuttle_sprite);
    add16(s, slot::x, side.dx);
    add16(s, slot::y, 8);
    done();
}

// The marker of a fallen stage, kept by the shuttle; true when a slot was found.
[[nodiscard]] bool leave_marker(M68kRegs& r, rt::Imm16 record) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, record)) return false;
    uint32_t marker = r.a[1];
    uint32_t s = get32(a0, shuttle_slot);
    // The port's own guard
    // `port_guards::port_read32(a0, shuttle_slot) != 0`, no branch of the board's: a core
    // without a shuttle has none to keep the marker, and the board's move.l a1,$48(a2) goes
    // through the address 0 (ROM, where it is dropped), charged as the board runs it.
    uint32_t keeper = port_guards::port_read32(a0, shuttle_slot) != 0 ? s : 0;
    put_address(keeper, shuttle_slot, marker);
    return true;
}

// The stage routines: the damage step on every call; when the stage falls, its bit cleared, the
// report, and (stages 0 to 3) a marker. The left form's stage 3 reports only when its marker was
// made.
template <uint32_t stage, uint16_t marker, bool report_with_marker> void stage_hits(M68kRegs& r) {
    if (!register_steps::destroyed_by(composite_enemy_0598C2_take_hit, r)) return done();
    clear_bits(r.a[0], member_bits, uint8_t(1u << stage));
    if (report_with_marker) {
        if (leave_marker(r, marker)) notify_hit(r);
        return done();
    }
    notify_hit(r);
    // The marker's own beq.s passes only its hand-over: nothing after it depends on the slot.
    if (marker != 0) (void)leave_marker(r, marker);
    done();
}

// The recovery routines: after the timer, the core without a sprite and with its kept hit
// points, the shuttle drifting in, and the state 0x60 on.
template <const Side& side> void recover(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, state_timer)) return done();
    put16(a0, slot::sprite_code, 0);
    object_write8(a0, slot::hit_points, object_read8(a0, kept_hit_points));
    charge(20); // move.b $45(a0),$11(a0)
    uint32_t s = shuttle_of(r);
    // The port's own guard
    // `port_guards::port_read32(a0, shuttle_slot) != 0`, no branch of the board's: a core
    // without a shuttle sends none in, and the board's two move.l #v,$28(a1) and $2C(a1) go
    // through the address 0 (ROM, where they are dropped), charged as the board runs them.
    uint32_t moved = port_guards::port_read32(a0, shuttle_slot) != 0 ? s : 0;
    put32(moved, slot::vel_x, side.shuttle_vel_x);
    put32(moved, slot::vel_y, 0xFFFF8000u);
    add_state(a0, 0x60);
    done();
}

enum class Arrival { next_sprite, standing_sprite, standing_sprite_with_param, freed };

// 0x05A6F0, 0x05A768, 0x05A7E0, 0x05A858, 0x05A8D8, 0x05A958, 0x05A9D0, 0x05AA48, 0x05AAC0:
// the return routines: once the shuttle's x equals the core's on all 32 bits, the shuttle stops
// and goes back out (or is freed), the core shows its standing sprite with the state 0xDC lower,
// and the marker the shuttle kept is freed. `at` keeps each return routine its own native
// routine; 0x05A8D8 and 0x05AB3A are one.
template <uint32_t at, Arrival arrival, int dx> void shuttle_return(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t s = shuttle_of(r);
    // The port's own guard
    // `port_guards::port_read32(a0, shuttle_slot) != 0`, no branch of the board's: a core
    // without a shuttle takes it as arrived at once.
    if (port_guards::port_read32(a0, shuttle_slot) != 0) {
        uint32_t sx = get32(s, slot::x);
        charge(18); // cmp.l 8(a0),d0
        if (!beq_s(sx == object_read32(a0, slot::x))) return done();
        if (arrival == Arrival::freed) {
            free_slot(s);
        } else {
            put32(s, slot::vel_x, 0);
            put32(s, slot::vel_y, 0);
            if (arrival == Arrival::next_sprite)
                add16(s, slot::sprite_code, 1);
            else
                put16(s, slot::sprite_code, standing_sprite);
            if (arrival == Arrival::standing_sprite_with_param) {
                object_write8(s, slot::spawn_param, object_read8(a0, slot::spawn_param));
                charge(20); // move.b $10(a0),$10(a1)
            }
            add16(s, slot::x, dx);
            add16(s, slot::y, 8);
        }
    }
    put16(a0, slot::sprite_code, standing_sprite);
    add_state(a0, -0xDC);
    // Without a shuttle a1 is 0: the board reads the long at 0x48 of ROM as the marker, clears
    // it there (dropped) and frees the slot that long names.
    uint32_t marker = get32(s, shuttle_slot);
    if (beq_s(marker == 0)) return done();
    put32(s, shuttle_slot, 0);
    // The port's own guard
    // `port_guards::port_read32(a0, shuttle_slot) == 0`, no branch of the board's: a core
    // without a shuttle has no marker kept, and the board's clr.w (a2) goes through the
    // address 0 (ROM, where it is dropped) instead, charged as the board runs it.
    free_slot(port_guards::port_read32(a0, shuttle_slot) == 0 ? 0 : marker);
    done();
}

// 0x05A910 and 0x05AB72: after the timer, sprite 0x128F and the state 0x60 on.
void closing_countdown(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, state_timer)) {
        put16(a0, slot::sprite_code, 0x128F);
        add_state(a0, 0x60);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x05A4BE, build_core<left>);
M68K_ROUTINE(0x05A50C, build_core<right>);
M68K_ROUTINE(0x05A55A, (stage_hits<0, 0x3F50, false>));
M68K_ROUTINE(0x05A582, (stage_hits<1, 0x3F50, false>));
M68K_ROUTINE(0x05A5AA, (stage_hits<2, 0x3F50, false>));
M68K_ROUTINE(0x05A5D2, (stage_hits<3, 0x3F50, true>));
M68K_ROUTINE(0x05A5FA, (stage_hits<4, 0, false>));
M68K_ROUTINE(0x05A60E, (stage_hits<0, 0x3F40, false>));
M68K_ROUTINE(0x05A636, (stage_hits<1, 0x3F40, false>));
M68K_ROUTINE(0x05A65E, (stage_hits<2, 0x3F40, false>));
M68K_ROUTINE(0x05A686, (stage_hits<3, 0x3F40, false>));
M68K_ROUTINE(0x05A6AE, (stage_hits<4, 0, false>));
M68K_ROUTINE(0x05A6C2, recover<left>);
M68K_ROUTINE(0x05A73A, recover<left>);
M68K_ROUTINE(0x05A7B2, recover<left>);
M68K_ROUTINE(0x05A82A, recover<left>);
M68K_ROUTINE(0x05A8AA, recover<left>);
M68K_ROUTINE(0x05A92A, recover<right>);
M68K_ROUTINE(0x05A9A2, recover<right>);
M68K_ROUTINE(0x05AA1A, recover<right>);
M68K_ROUTINE(0x05AA92, recover<right>);
M68K_ROUTINE(0x05AB0C, recover<right>);
M68K_ROUTINE(0x05A6F0, (shuttle_return<0x05A6F0, Arrival::next_sprite, -8>));
M68K_ROUTINE(0x05A768, (shuttle_return<0x05A768, Arrival::next_sprite, -8>));
M68K_ROUTINE(0x05A7E0, (shuttle_return<0x05A7E0, Arrival::next_sprite, -8>));
M68K_ROUTINE(0x05A858, (shuttle_return<0x05A858, Arrival::standing_sprite_with_param, -8>));
M68K_ROUTINE(0x05A958, (shuttle_return<0x05A958, Arrival::next_sprite, 8>));
M68K_ROUTINE(0x05A9D0, (shuttle_return<0x05A9D0, Arrival::next_sprite, 8>));
M68K_ROUTINE(0x05AA48, (shuttle_return<0x05AA48, Arrival::next_sprite, 8>));
M68K_ROUTINE(0x05AAC0, (shuttle_return<0x05AAC0, Arrival::standing_sprite, 8>));
M68K_ROUTINE(0x05A8D8, (shuttle_return<0x05A8D8, Arrival::freed, 0>));
M68K_ROUTINE(0x05AB3A, (shuttle_return<0x05A8D8, Arrival::freed, 0>));
M68K_ROUTINE(0x05A910, closing_countdown);
M68K_ROUTINE(0x05AB72, closing_countdown);
