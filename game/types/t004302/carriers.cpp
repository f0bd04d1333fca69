// The ease-and-release carriers 0x004302 and 0x004612: they stamp a footprint, hold their set-up
// point by easing back to it, take knock-back hits and, when their hit points are used up,
// release an effect and a child; seventeen updates later they clear their footprint and stop.
// One kind sheds a child on every hit instead, one feeds objects from a fixed point of the
// stage while it holds its place.
#include <initializer_list>

#include "game/types/t01b998/t01b998.h"
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t table_004302 = 0x004312; // ROM longs by state
constexpr uint32_t table_004612 = 0x004622;
constexpr uint32_t spawn_states = 0x004BF0; // ROM words by 64 pixels of camera height

constexpr uint32_t end_countdown = 0x30; // word
constexpr uint32_t setup_word = 0x32;    // word
constexpr uint32_t spawn_timer = 0x34;   // word
constexpr uint32_t piece_word = 0x48;    // word
constexpr uint32_t start_points = 0x4C;  // byte: the starting hit points
constexpr uint32_t spawn_word = 0x50;    // word

constexpr uint16_t companion_record = 0x29C0;
constexpr uint16_t effect_record = 0x2710;

const uint32_t addresses_004302[] = {0x00433E, 0x004340, 0x0043AE, 0x004410, 0x00446E,
                                     0x0044E8, 0x00451C, 0x00456A, 0x004BFC};
const uint32_t addresses_004612[] = {0x004656, 0x0046A8, 0x004700, 0x004702, 0x004764,
                                     0x0047D2, 0x004802, 0x00483C, 0x004BFC};
const M68kCallSet set_004302 = {addresses_004302, 9};
const M68kCallSet set_004612 = {addresses_004612, 9};

// ---------------------------------------------------------------------------------------------
// Set-ups.
// ---------------------------------------------------------------------------------------------

struct Setup {
    bool footprint_20;     // grid_stamp_footprint 0x20 in place of the type's footprint
    uint16_t sprite;
    int state_step;
    bool clear_piece_word; // +0x48 := piece_word_value
    uint16_t piece_word_value;
    uint16_t setup_value; // +0x32
    bool palette;         // apply_palette_group_lo 0x4034
    uint16_t companion_sprite;
    bool companion_lower; // the companion's y + 1
};

template <Setup s> void carrier_setup(uint32_t a0) {
    if (s.footprint_20) {
        charge(4); // moveq #$20,d0
        charge_jsr_abs_l();
        grid_stamp_footprint(0x20, a0);
    } else {
        charge_jsr_abs_l();
        grid_add_object(a0);
    }
    key_from_y(a0);
    put16(a0, slot::sprite_code, s.sprite);
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    next_state(a0, s.state_step);
    if (s.clear_piece_word) put16(a0, piece_word, s.piece_word_value);
    put16(a0, setup_word, s.setup_value);
    object_write8(a0, start_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$4C(a0)
    if (s.palette) {
        charge(8); // move.w #$4034,d0
        charge_jsr_abs_l();
        apply_palette_group_lo(0x4034);
    }
    uint32_t c = spawn(a0, companion_record);
    if (c != 0) {
        put16(c, slot::sprite_code, s.companion_sprite);
        put16(c, slot::state, 0x108);
        object_write32(c, slot::link, a0);
        charge(16); // move.l a0,$40(a1)
        if (s.companion_lower) add16(c, slot::y, 1);
    }
    cycle_charge_return();
}

// ---------------------------------------------------------------------------------------------
// Main routines.
// ---------------------------------------------------------------------------------------------

enum class Release { state_14, state_add_4, state_add_12, shed };

struct MainKind {
    bool only_drawn;  // nothing while the object was not drawn last frame
    bool suspendable; // no hit step while hits_suspended is set
    bool spawner;     // periodic_spawn_if_clear before the hit step
    bool scores;      // score and sound 0x3C on each hit
    Release release;
    Imm16 effect_dy;
    rt::Imm16 child_record;
};

// btst #0,$24(a0); beq.s: the object was drawn in the last sprite build.
bool drawn(uint32_t a0) {
    charge(16); // btst #0,$24(a0)
    return !beq_s((object_read8(a0, slot::flags) & slot_flag::drawn) == 0);
}

// A child from 0x25B0, or from 0x3FB0 when that pool is full: the spawn word, 16 in +0x48 and
// 16 pixels further along y.
void shed_child(uint32_t a0) {
    uint32_t c = spawn(a0, 0x25B0);
    if (c == 0) c = spawn(a0, 0x3FB0);
    if (c == 0) return;
    object_write16(c, slot::hit_cooldown, object_read16(a0, spawn_word));
    charge(20); // move.w $50(a0),$4A(a1)
    put16(c, piece_word, 16);
    add16(c, slot::y, 16);
}

template <const MainKind& k>
void release(uint32_t a0) {
    if (k.release == Release::state_14) set_state(a0, 0x14);
    else if (k.release == Release::state_add_4) next_state(a0, 4);
    else next_state(a0, 12);
    put16(a0, end_countdown, 16);
    spawn_offset_untested(a0, effect_record, 0, k.effect_dy);
    uint32_t c = spawn(a0, k.child_record);
    if (c != 0) {
        object_write8(c, slot::hit_points, object_read8(a0, start_points));
        charge(20); // move.b $4C(a0),$11(a1)
    }
}

template <const MainKind& k>
void carrier_main(uint32_t a0) {
    // The port's own guard `k.only_drawn`: only the kinds that wait to be drawn have this test
    // (one template stands for the carriers' main states).
    if (k.only_drawn && !drawn(a0)) {
        cycle_charge_return();
        return;
    }
    ease_x(a0);
    ease_y(a0);
    if (k.spawner) {
        uint32_t d0 = 0, z = 0;
        charge_bsr_w();
        periodic_spawn_if_clear(d0, a0, z);
        if (!beq_s(rt::z_word(z))) {
            uint32_t c = spawn(a0, companion_record);
            if (c != 0) put16(c, slot::state, 4);
        }
    }
    if (k.suspendable) {
        charge(16); // tst.w hits_suspended
        if (bne_s(ram_read16(structure::hits_suspended) != 0)) {
            cycle_charge_return();
            return;
        }
    }
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, d7 = 0, a1 = 0, z = 0;
    charge_jsr_abs_l();
    take_hit_knockback(d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, z);
    if (beq_s(rt::z_word(z))) {
        cycle_charge_return();
        return;
    }
    if (k.scores) {
        pay(a0);
        sound(0x3C);
    }
    if (k.release == Release::shed) {
        shed_child(a0);
        cycle_charge_return();
        return;
    }
    if (count_wrapped8(a0, slot::hit_points)) release<k>(a0);
    cycle_charge_return();
}

// ---------------------------------------------------------------------------------------------
// End routines.
// ---------------------------------------------------------------------------------------------

struct EndKind {
    bool footprint_20; // grid_clear_footprint 0x20 in place of the type's footprint
    uint16_t block;    // 0: no tile block
    bool counts_kill;
};

void carrier_end(uint32_t a0, const EndKind& k) {
    ease_x(a0);
    ease_y(a0);
    if (count_wrapped(a0, end_countdown)) {
        if (k.footprint_20) {
            charge(8); // move.w #$20,d0
            charge_jsr_abs_l();
            grid_clear_footprint(0x20, a0);
        } else {
            charge_jsr_abs_l();
            grid_remove_object(a0);
        }
        if (k.counts_kill) {
            ram_write16(structure::event_kill_count,
                        uint16_t(ram_read16(structure::event_kill_count) + 1));
            charge(20); // addq.w #1,event_kill_count
        }
        if (k.block != 0) {
            uint32_t a3 = 0;
            charge(4); // moveq #block,d0
            charge_jsr_abs_l();
            draw_tile_block_pf1(k.block, a3);
        }
        put16(a0, slot::state, 0);
        put16(a0, slot::sprite_code, 0);
        put8(a0, slot::flags, 0);
    }
    cycle_charge_return();
}

constexpr MainKind hit_004340 = {true, false, false, true, Release::state_14, 32, 0x2920};
constexpr MainKind spawner_00446E = {true, false, true, true, Release::state_14, 32, 0x2920};
constexpr MainKind quiet_00451C = {false, false, false, false, Release::state_add_4, 32, 0x2920};
constexpr MainKind hit_004764 = {true, true, false, true, Release::state_add_12, 40, 0x2930};
constexpr MainKind shed_0046A8 = {true, true, false, true, Release::shed, 0, 0};

} // namespace

// 0x004340: while drawn: eases to its target and takes hits with the score and sound 0x3C; when its
// hit points run out, state 0x14, the effect 32 pixels down and the child 0x2920
void ease_release_hit_004340(uint32_t a0) { carrier_main<hit_004340>(a0); }
// 0x0043AE: set-up of the carrier: the footprint, the draw key, sprite 0x180, its start as target,
// state + 8, piece word 0, set-up word 0x30, its start hit points, the colours 0x4034 and the
// companion (sprite 0x2E4, one pixel lower)
void ease_release_setup_0043AE(uint32_t a0) {
    carrier_setup<Setup{false, 0x180, 8, true, 0, 0x30, true, 0x2E4, true}>(a0);
}
// 0x004410: set-up of the carrier: footprint 0x20, the draw key, sprite 0x181, its start as target,
// state + 4, piece word 0, set-up word 0x30, its start hit points and the companion (sprite 0x2E4,
// one pixel lower)
void ease_release_setup_004410(uint32_t a0) {
    carrier_setup<Setup{true, 0x181, 4, true, 0, 0x30, false, 0x2E4, true}>(a0);
}
// 0x00446E: as 0x004340, with a companion spawned now and then while the way is clear
void ease_release_spawner_00446E(uint32_t a0) { carrier_main<spawner_00446E>(a0); }
// 0x0044E8: eases to its target; when its end countdown runs out, the footprint out, tile block
// 0x14 and the slot cleared (state, sprite and flags 0)
void ease_release_end_0044E8(uint32_t a0) { carrier_end(a0, {false, 0x14, false}); }
// 0x00451C: eases to its target and takes hits without score or sound; when its hit points run out,
// state + 4, the effect 32 pixels down and the child 0x2920
void ease_release_quiet_00451C(uint32_t a0) { carrier_main<quiet_00451C>(a0); }
// 0x00456A: eases to its target; when its end countdown runs out, footprint 0x20 out and the slot
// cleared (state, sprite and flags 0)
void ease_release_end_00456A(uint32_t a0) { carrier_end(a0, {true, 0, false}); }

// 0x004656: set-up of the carrier: the footprint, the draw key, sprite 0x181, its start as target,
// state + 4, set-up word 0x28, its start hit points and the companion (sprite 0x2E6)
void ease_release_setup_004656(uint32_t a0) {
    carrier_setup<Setup{false, 0x181, 4, false, 0, 0x28, false, 0x2E6, false}>(a0);
}
// 0x0046A8: while drawn and hits are not suspended: eases to its target and takes hits with the
// score and sound 0x3C, shedding a child (0x25B0, else 0x3FB0) 16 pixels down on each
void ease_release_shed_0046A8(uint32_t a0) { carrier_main<shed_0046A8>(a0); }
// 0x004702: suspends hits, then the set-up of the carrier: the footprint, the draw key, sprite
// 0x181, its start as target, state + 12, piece word 4, set-up word 0x28, its start hit points and
// the companion (sprite 0x2E6)
void ease_release_setup_004702(uint32_t a0) {
    store_word(structure::hits_suspended, 0xFFFF);
    carrier_setup<Setup{false, 0x181, 12, true, 4, 0x28, false, 0x2E6, false}>(a0);
}
// 0x004764: while drawn and hits are not suspended: eases to its target and takes hits with the
// score and sound 0x3C; when its hit points run out, state + 12, the effect 40 pixels down and the
// child 0x2930
void ease_release_hit_004764(uint32_t a0) { carrier_main<hit_004764>(a0); }
// 0x0047D2: eases to its target; when its end countdown runs out, the footprint out, one more event
// kill, tile block 0x1C and the slot cleared (state, sprite and flags 0)
void ease_release_end_0047D2(uint32_t a0) { carrier_end(a0, {false, 0x1C, true}); }
// 0x004802: eases to its target; when its end countdown runs out, the footprint out, one more event
// kill, tile block 0x20 and the slot cleared (state, sprite and flags 0)
void ease_release_end_004802(uint32_t a0) { carrier_end(a0, {false, 0x20, true}); }
// 0x00483C: eases to its target; when its end countdown runs out, the footprint out, one more event
// kill, tile block 0x24 and the slot cleared (state, sprite and flags 0)
void ease_release_end_00483C(uint32_t a0) { carrier_end(a0, {false, 0x24, true}); }

} // namespace t004302_steps

void periodic_spawn_if_clear(uint32_t& d0, uint32_t a0, uint32_t& z) {
    using namespace t004302_steps;
    bool spawned = false;
    if (count_wrapped(a0, spawn_timer)) {
        uint16_t t = uint16_t((random() & 0x1F) + 0x20);
        charge(8 + 8); // andi.w #$1F,d0; addi.w #$20,d0
        put16_reg(a0, spawn_timer, t);
        charge(20);    // cmpi.b #15,structure_piece_mask
        // beq.s to the count of 13; the count of 12 lies before it and, when enough slots are
        // free, jumps over it (bra.s).
        bool enough;
        if (beq_s(ram_read8(structure::structure_piece_mask) == 15)) {
            enough = free_slots_at_least(0x2C50, 13);
        } else {
            enough = free_slots_at_least(0x2C50, 12);
            if (enough) charge_bra(); // bra.s past the count of 13
        }
        if (enough) {
            // A test point outside the grid window reads no cell: it counts as blocked.
            bool clear = true;
            for (uint16_t x : {uint16_t(0x1F4), uint16_t(0x20C)}) {
                uint32_t cell = 0xFFFF;
                charge(8 + 8); // move.w #x,d0; move.w #$200,d1
                charge_jsr_abs_l();
                grid_test_at_object(x, 0x200, a0, cell);
                charge(4); // tst.b d0
                if (bne_s((cell & 0xFF) != 0)) {
                    clear = false;
                    break;
                }
            }
            uint32_t c = clear ? spawn(a0, 0x30C0) : 0;
            if (c != 0) {
                add16(c, slot::y, -24);
                uint16_t index = uint16_t(ram_read16(camera::camera_y) - 256) >> 6;
                // move.w camera_y,d0; subi.w #$100,d0; lsr.w #6,d0; add.w d0,d0
                charge(16 + 8 + 18 + 4);
                charge_jsr_abs_l();
                uint16_t s = read_rom_word(spawn_states + 2u * index);
                object_write16(c, slot::state, s);
                charge(12); // move.w d0,$20(a1)
                spawned = true;
            }
        }
    }
    d0 = spawned ? 0xFFFFFFFFu : 0;
    z = spawned ? 0 : 1;
    if (spawned)
        charge(4); // moveq #-1,d0
    else
        charge(4); // moveq #0,d0
    cycle_charge_return();
}

M68K_ROUTINE(0x004340, t004302_steps::ease_release_hit_004340);
M68K_ROUTINE(0x0043AE, t004302_steps::ease_release_setup_0043AE);
M68K_ROUTINE(0x004410, t004302_steps::ease_release_setup_004410);
M68K_ROUTINE(0x00446E, t004302_steps::ease_release_spawner_00446E);
M68K_ROUTINE(0x0044E8, t004302_steps::ease_release_end_0044E8);
M68K_ROUTINE(0x00451C, t004302_steps::ease_release_quiet_00451C);
M68K_ROUTINE(0x00456A, t004302_steps::ease_release_end_00456A);
M68K_ROUTINE(0x004656, t004302_steps::ease_release_setup_004656);
M68K_ROUTINE(0x0046A8, t004302_steps::ease_release_shed_0046A8);
M68K_ROUTINE(0x004702, t004302_steps::ease_release_setup_004702);
M68K_ROUTINE(0x004764, t004302_steps::ease_release_hit_004764);
M68K_ROUTINE(0x0047D2, t004302_steps::ease_release_end_0047D2);
M68K_ROUTINE(0x004802, t004302_steps::ease_release_end_004802);
M68K_ROUTINE(0x00483C, t004302_steps::ease_release_end_00483C);

// 0x004302: handler of the carrier 0x004302: runs the routine of its state
void ease_release_004302_update(uint32_t a0) {
    t004302_steps::dispatch(a0, t004302_steps::table_004302, t004302_steps::set_004302);
    cycle_charge_return();
}
M68K_ROUTINE(0x004302, ease_release_004302_update);

// 0x004612: handler of the carrier 0x004612: runs the routine of its state
void ease_release_004612_update(uint32_t a0) {
    t004302_steps::dispatch(a0, t004302_steps::table_004612, t004302_steps::set_004612);
    cycle_charge_return();
}
M68K_ROUTINE(0x004612, ease_release_004612_update);
