// The launch pieces and the followers of the twin launchers. The two hatches open on
// launch_signal through an animation of tile blocks, clear their footprint, set pull_mode, tell
// the three launcher children to change state and place their own objects in the opening; on
// launch_end_signal they remove those objects, close, restore their footprint, leave an effect
// and free themselves. The third piece clears launch_signal, erases its tiles block by block,
// removes its footprint and frees itself. The followers copy their leader's velocity or x, the
// second until its leader stops.
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t countdown = 0x32;    // word: one animation step every third call
constexpr uint32_t block_index = 0x34;  // word: byte offset into the block list
constexpr uint32_t opening_a = 0x48;    // long: the 0x3C00 object
constexpr uint32_t opening_b = 0x4C;    // long: the 0x3C10 object
constexpr uint32_t leader = 0x4C;       // long of a follower
constexpr uint16_t effect_record = 0x3080;

struct Hatch {
    uint16_t setup_block;
    uint32_t open_list, close_list;
    uint16_t pull, first_record;
    uint16_t x, y;
    uint8_t heading;
    bool spawn_last; // the end of closing spawns its effect after freeing the slot
};
constexpr Hatch hatch_a = {0x220, 0x071034, 0x07103E, 4, 0x3CC0, 0x14E0, 0x250, 0xC0, false};
constexpr Hatch hatch_b = {0x234, 0x071190, 0x07119A, 8, 0x3CD0, 0x1520, 0x380, 0x40, true};

// jsr draw_tile_block_pf1 with the block already in d0.
void draw_block_in_d0(M68kRegs& r, uint16_t block) {
    r.d[0] = rt::set_low_word(r.d[0], block);
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
}

// move.w #block,d0; jsr draw_tile_block_pf1.
void draw_block(M68kRegs& r, rt::Imm16 block) {
    charge(8); // move.w #block,d0
    draw_block_in_d0(r, block.value);
}

// subq.w #1,$32(a0); bpl.s: true when the countdown has turned negative.
bool counted_out(uint32_t a0) {
    uint16_t v = add16(a0, countdown, -1);
    return !bpl_s(rt::tst_w(v)); // bpl.s
}

// One step of a block list: the next block drawn; true when the list has ended.
bool list_step(M68kRegs& r, uint32_t list) {
    uint32_t a0 = r.a[0];
    put16(a0, countdown, 2);
    uint16_t index = get16(a0, block_index);
    uint16_t block = data16(list + sign_extend16(index));
    charge(12 + 14); // lea list,a1; move.w 0(a1,d0.w),d0
    if (bmi_s(rt::tst_w(block))) return true; // bmi.s
    add16(a0, block_index, 2);
    draw_block_in_d0(r, block);
    return false;
}

// 0x071056 and 0x0711B2: the signal cleared, the closed hatch drawn and its footprint stamped.
template <const Hatch& H> void hatch_setup(M68kRegs& r) {
    store_word(timed_event::launch_signal, 0);
    set_state(r.a[0], 4);
    draw_block(r, H.setup_block);
    grid_add(r.a[0]);
    done();
}

// 0x07106E: the opening starts on launch_signal, which stays set.
void launch_piece_wait_07106E(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(timed_event::launch_signal) == 0)) return done();
    store_word(launch::launch_end_signal, 0);
    put16(a0, countdown, 2);
    set_state(a0, 8);
    sound(r, 0x63);
    done();
}

// 0x071090 and 0x0711CA: the opening animation; at its end the pull, the children's state and
// the objects in the opening.
template <const Hatch& H> void hatch_open(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!counted_out(a0)) return done();
    if (!list_step(r, H.open_list)) return done();
    put16(a0, block_index, 0);
    set_state(a0, 12);
    store_word(runner::pull_mode, H.pull);
    for (uint32_t n = 0; n < 3; ++n)
        put16(ram_object(launch::launcher_child_slots + 4 * n), slot::state, 8);
    spawn_record_untested(r, H.first_record);
    if (!register_steps::spawn_at(r, 0x3C00, H.x, H.y)) return done();
    put8(r.a[1], slot::heading, H.heading);
    put_address(a0, opening_a, r.a[1]);
    if (!register_steps::spawn_at(r, 0x3C10, H.x, H.y)) return done();
    put8(r.a[1], slot::heading, H.heading);
    put_address(a0, opening_b, r.a[1]);
    grid_remove(a0);
    done();
}

// 0x071128: on launch_end_signal the objects in the opening go and the closing starts.
void launch_piece_hold_071128(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(launch::launch_end_signal) == 0)) return done();
    free_slot(get32(a0, opening_a));
    free_slot(get32(a0, opening_b));
    put16(a0, countdown, 2);
    set_state(a0, 16);
    done();
}

// 0x07114A and 0x071262: the closing animation; at its end the effect, the footprint and the
// slot freed.
template <const Hatch& H> void hatch_close(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!counted_out(a0)) return done();
    if (!list_step(r, H.close_list)) return done();
    if (!H.spawn_last) spawn_record_untested(r, effect_record);
    grid_add(a0);
    free_slot(a0);
    if (H.spawn_last) spawn_record_untested(r, effect_record);
    done();
}

// 0x0712B8: the signal cleared and the footprint stamped.
void erase_piece_setup(M68kRegs& r) {
    set_state(r.a[0], 4);
    store_word(timed_event::launch_signal, 0);
    grid_add(r.a[0]);
    done();
}

// 0x0712C8: the piece takes launch_signal, so pieces after it do not see it.
void erase_piece_wait(M68kRegs& r) {
    if (beq_s(ram_word(timed_event::launch_signal) == 0)) return done();
    store_word(timed_event::launch_signal, 0);
    set_state(r.a[0], 8);
    done();
}

// 0x0712DE: the tiles replaced block by block; at the end the footprint goes and the slot.
void launch_piece_erase_0712DE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!counted_out(a0)) return done();
    if (!list_step(r, 0x0712A0)) return done();
    grid_remove(a0);
    free_slot(a0);
    done();
}

// The routine sets, in address order.
const uint32_t hatch_a_addresses[] = {0x071056, 0x07106E, 0x071090, 0x071128, 0x07114A};
const M68kCallSet hatch_a_set = {hatch_a_addresses, 5};
const uint32_t hatch_b_addresses[] = {0x07106E, 0x071128, 0x0711B2, 0x0711CA, 0x071262};
const M68kCallSet hatch_b_set = {hatch_b_addresses, 5};
const uint32_t erase_addresses[] = {0x0712B8, 0x0712C8, 0x0712DE};
const M68kCallSet erase_set = {erase_addresses, 3};

} // namespace

// 0x071048: the first hatch's handler: runs its state routine (state table 0x071020)
void object_071048_update(uint32_t a0) {
    run_state_on(a0, slot::state, 0x071020, hatch_a_set);
}

// 0x0711A4: the second hatch's handler: runs its state routine (state table 0x07117C)
void object_0711A4_update(uint32_t a0) {
    run_state_on(a0, slot::state, 0x07117C, hatch_b_set);
}

// 0x0712AA: the erasing piece's handler: runs its state routine (state table 0x071294)
void object_0712AA_update(uint32_t a0) {
    run_state_on(a0, slot::state, 0x071294, erase_set);
}

// 0x070FFE: the first follower: copies its leader's x velocity, the highest draw key
void follow_velocity_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    uint32_t a1 = get32(a0, leader);
    object_write32(a0, slot::vel_x, object_read32(a1, slot::vel_x));
    charge(28); // move.l $28(a1),$28(a0)
    key_max(r, a0);
    done();
}

// 0x07100C: the second follower: copies its leader's x and frees itself once the leader stops
void follow_x_until_stop_update(uint32_t a0) {
    uint32_t a1 = get32(a0, leader);
    object_write16(a0, slot::x, object_read16(a1, slot::x));
    charge(20); // move.w 8(a1),8(a0)
    charge(16); // tst.l $28(a1)
    if (!bne_s(object_read32(a1, slot::vel_x) != 0)) free_slot(a0);
    done();
}

M68K_ROUTINE(0x071048, object_071048_update);
M68K_ROUTINE(0x0711A4, object_0711A4_update);
M68K_ROUTINE(0x0712AA, object_0712AA_update);
M68K_ROUTINE(0x070FFE, follow_velocity_update);
M68K_ROUTINE(0x07100C, follow_x_until_stop_update);
M68K_ROUTINE(0x071056, hatch_setup<hatch_a>);
M68K_ROUTINE(0x0711B2, hatch_setup<hatch_b>);
M68K_ROUTINE(0x07106E, launch_piece_wait_07106E);
M68K_ROUTINE(0x071090, hatch_open<hatch_a>);
M68K_ROUTINE(0x0711CA, hatch_open<hatch_b>);
M68K_ROUTINE(0x071128, launch_piece_hold_071128);
M68K_ROUTINE(0x07114A, hatch_close<hatch_a>);
M68K_ROUTINE(0x071262, hatch_close<hatch_b>);
M68K_ROUTINE(0x0712B8, erase_piece_setup);
M68K_ROUTINE(0x0712C8, erase_piece_wait);
M68K_ROUTINE(0x0712DE, launch_piece_erase_0712DE);
