// The walk-in round start: every object but the players cleared, the walk-in scene set up, the
// players walking in under their own control while the camera scrolls, then the players handed
// to the normal player update and the rest of the game played in a round loop of its own from
// its first frame pair. The loop runs as a hand-over: the round set-up that called this start
// routine is abandoned, so no native frames pile up.
//
// The walk-in has no game-over test of its own: when every player has left the game it ends
// at the next end check, and the round loop's first end check gives the game over.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/walk_in.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;
using rt::read16;
using rt::read8;
using rt::store_long;
using rt::store_word;
using rt::write16;
using rt::write32;
using rt::write8;

namespace {

constexpr uint16_t first_second_frames = 64;

void round_loop_thunk(M68kRegs& regs) { run_round_loop_from_play(regs); }

// A counted player: joined, and its record not in the name entry. Each player has its own
// test, with its bit number in the btst and its record's address.
template <uint32_t I> bool counted() {
    static_assert(I < players::player_count);
    uint8_t joined = read8(players::joined_players_mask);
    charge(20); // btst #i,abs.l
    if (beq_s((joined & players::mask_bit(I)) == 0)) return false;
    uint8_t flags = read8(players::record_address(I) + player_record::flags);
    charge(20); // btst #4,abs.l
    return !bne_s((flags & player_flag::name_entry) != 0);
}

// Every player's sprite is placed 8 pixels up; the positions are as before once the lists
// are built.
void build_lists_raised(void (*build)()) {
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t y = players::slot_address(i) + slot::y;
        write16(y, uint16_t(read16(y) - 8));
        charge(20); // subq.w #8,abs.l
    }
    call(build);
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t y = players::slot_address(i) + slot::y;
        write16(y, uint16_t(read16(y) + 8));
        charge(20); // addq.w #8,abs.l
    }
}

// The frame wait, the start buttons and the players' respawn, placing and round-transition
// steps that both frames of a pair share.
void frame_start(M68kRegs& r) {
    frame_wait();
    charge_jsr_abs_l();
    handle_start_buttons(r.d[0], r.a[0], r.a[1]);
    call(respawn_players_on_request_seq);
    call(place_players_on_request_seq);
    call(round_transition_player_step);
}

// True when the walk-in ends after this pair.
bool walk_in_over() {
    // With every player gone no counted player is left to arrive, and the board's walk-in
    // would never end: the port's own guard `joined == 0` ends it, and the round loop's first
    // end check gives the game over. No instruction of the board's: it charges nothing.
    const uint8_t joined = port_guards::port_read8(players::joined_players_mask, 0);
    if (joined == 0) return true;
    charge(16 + 8); // move.w camera_y,d0; subi.w #$800,d0
    uint16_t camera = ram_read16(camera::camera_y);
    if (bmi_s(int16_t(uint16_t(camera - walk_in::camera_arrival_y)) < 0)) return false;
    uint32_t z = 0;
    charge_bsr_w();
    round_transition_wait_step(z);
    return !bne_s(rt::z_word(z));
}

void run_walk_in(M68kRegs& r) {
    for (;;) {
        frame_start(r);
        charge_jsr_abs_l();
        run_object_group_10(r);
        charge_jsr_abs_l();
        run_object_groups(r);
        call(update_camera);
        call(sort_draw_order);
        build_lists_raised(build_sprite_lists_half_step);

        frame_start(r);
        charge_jsr_abs_l();
        run_object_group_10(r);
        call(update_camera);
        call(sort_draw_order);
        build_lists_raised(build_sprite_lists);
        if (walk_in_over()) return;
        charge_bra();
    }
}

} // namespace

// 0x00A340: the walk-in round start: clears the objects but the players, sets up the walk-in scene,
// walks the players in and enters the round loop; never returns
[[noreturn]] void start_round_with_walk_in() {
    M68kRegs r{};
    call(clear_objects_keeping_players);
    call(clear_sprite_lists);
    call(round_vars_init);
    call(setup_walk_in_scene);
    call(round_transition_setup);
    for (uint32_t i = 0; i < 3; ++i) store_long(camera::scroll_step_limits + 4 * i, 0x7FFFFFFF);
    store_word(core::video_ctrl_request_1, 0xFFFF);

    run_walk_in(r);
    call(round_transition_finish);
    store_word(flow::timer_frame_count, first_second_frames);
    charge_bra(); // into the round loop at its first frame pair
    m68k_hand_over(round_loop_thunk, r);
}

void round_transition_wait_step(uint32_t& z) {
    store_word(flow::walk_in_arrived_count, 0);
    // The players' passes are written out one by one.
    rt::unrolled<players::player_count>([]<size_t I>() {
        if (!counted<I>()) return;
        uint16_t y = read16(players::slot_address(I) + slot::y);
        charge(8 + 16); // move.w #$860,d0; sub.w abs.l,d0
        if (bpl_s(int16_t(uint16_t(walk_in::arrival_y - y)) >= 0)) return;
        ram_write16(flow::walk_in_arrived_count,
                    uint16_t(ram_read16(flow::walk_in_arrived_count) + 1));
        charge(20); // addq.w #1,abs.l
    });
    z = 0;
    if (beq_s(test_word(flow::walk_in_arrived_count)))
        return cycle_charge_return();
    uint16_t m = 0;
    charge(4); // moveq #0,d1
    rt::unrolled<players::player_count>([&]<size_t I>() {
        if (!counted<I>()) return;
        ++m;
        charge(4); // addq.w #1,d1
    });
    charge(16); // cmp.w walk_in_arrived_count,d1
    z = m == ram_read16(flow::walk_in_arrived_count);
    cycle_charge_return();
}

void round_transition_finish() {
    // The players' passes are written out, each with its own move.b #4*i.
    rt::unrolled<players::player_count>([]<size_t I>() {
        constexpr rt::Imm8 owner = 4 * I;
        uint32_t a0 = players::slot_address(I);
        charge(12); // lea slot,a0
        write8(a0 + slot::owner_players, owner.value);
        charge(16); // move.b #4*i,7(a0)
        write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) & ~0x20));
        charge(20); // bclr #5,$14(a0)
        write16(a0 + slot::state, 13);
        charge(16); // move.w #13,$20(a0)
        write8(a0 + slot::heading, 0);
        charge(16); // clr.b $25(a0)
        write32(a0 + slot::vel_y, 0x00030000);
        charge(24); // move.l #$30000,$2C(a0)
        write16(a0 + player_slot::contact_timer, 580);
        charge(16); // move.w #580,$4A(a0)
    });
    for (uint32_t i = 0; i < 3; ++i) store_word(core::forced_input_words + 2 * i, 0);
    store_word(players::player_entry_hold, 0);
    spawn_at_view(walk_in::end_object_record);
    cycle_charge_return();
}

M68K_ROUTINE(0x00A340, start_round_with_walk_in);
