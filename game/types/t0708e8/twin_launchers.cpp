// The twin launchers 0x070AB6 (A, slides left) and 0x070D3C (B, its mirror, slides right). In
// their first call they spawn an escort and the three stage children kept in
// launcher_child_slots; when the camera or the players have come far enough they spawn their
// companion and two followers and slide the group sideways at 8 pixels a call. At the stop line
// they halt the group, arm the companion, stamp their footprint and raise launch_signal. The
// launch phase lasts until the companion's state word is 0 or shots of hit class 1 have taken
// their 32 hit points; then launch_end_signal, 33 calls of pause holding pull_mode at 0, and
// the withdrawal at 4 pixels a call. Past the withdrawal line they free the companion and
// themselves, set stage_event_word and leave an effect. A set-up or arm step whose later spawn
// finds no slot frees what it spawned earlier in that call and tries again in the next.
#include <utility>

#include "game/routine.h"
#include "game/objects/port_guards.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t pause_countdown = 0x32; // word
constexpr uint32_t hit_delay = 0x36;       // word
constexpr uint32_t marker = 0x48;          // long: the marker spawned at the stop
constexpr uint32_t companion = 0x4C;       // long: the companion
constexpr uint32_t leader = 0x4C;          // long of the escort and the followers
constexpr uint8_t full_hit_points = 0x20;
constexpr uint16_t escort_record = 0x3CA0, child_record = 0x3EF0, companion_record = 0x38E0;
constexpr uint16_t follower_a_record = 0x3D90, follower_b_record = 0x3DA0;
constexpr uint16_t marker_record = 0x29B0, debris_record = 0x2730, effect_record = 0x2980;

struct Twin {
    uint32_t table;
    int16_t escort_dx;
    Imm16 child_x[3], child_y;
    bool mirrored;
    int16_t camera_line, player_line;
    int16_t companion_dx;
    Imm16 slide;
    uint8_t heading;
    bool stop_at_most; // stops at x <= stop (else at x - stop >= 0)
    uint16_t stop;
    uint16_t companion_state;
    Imm16 withdraw;
    bool leave_at_most; // leaves at x <= leave (else at x - leave >= 0)
    uint16_t leave;
    int16_t effect_dx;
};

constexpr Twin twin_a = {0x070A9E, 0, {0x15B0, 0x15DC, 0x1608}, 0x2AC, false, 416, 576, -68, -8,
                         0xA0, true, 0x1530, 0x90, 4, false, 0x15D0, -176};
constexpr Twin twin_b = {0x070D24, -25, {0x1450, 0x1422, 0x13F8}, 0x3DC, true, 720, 896, 68, 8,
                         0x60, false, 0x14D0, 0xA0, -4, true, 0x1430, 176};

// The address of launcher child n (0-2).
constexpr uint32_t child_long(uint32_t n) { return launch::launcher_child_slots + 4 * n; }

// move.w #v,$28(a1): the high word of vel_x.
void slide_at(uint32_t a, Imm16 v) { put16(a, slot::vel_x, v); }

// The three children and their linked objects, in the order child, link, child, link, ...:
// the high word of vel_x := v, or (whole) the long := 0.
void children_velocity(Imm16 v, bool whole) {
    for (uint32_t n = 0; n < 3; ++n) {
        uint32_t child = ram_object(child_long(n));
        uint32_t linked = get32(child, slot::link);
        for (uint32_t a : {child, linked}) {
            if (whole) put32(a, slot::vel_x, 0);
            else slide_at(a, v);
        }
    }
}

// The high word of x against a line: at or past it in the twin's direction.
bool at_line(uint32_t a0, bool at_most, rt::Imm16 line) {
    uint16_t x = get16(a0, slot::x);
    charge(8); // cmpi.w #line,d0
    if (at_most) return !bgt_s(rt::gt_w(x, line.value));
    return !bmi_s(rt::mi_w(x, line.value));
}

// A set-up that found no slot part-way: what it spawned is freed and its longs cleared. The
// board's program leaves them and spawns them again on the next call; the frees and the
// cleared longs are writes of the port's, no instruction of the board's, charging nothing.
void undo_setup(uint32_t escort, uint32_t made) {
    port_guards::port_free_slot(escort);
    for (uint32_t n = 0; n < made; ++n) {
        port_guards::port_free_slot(rt::read32(child_long(n)));
        ram_write32(child_long(n), 0);
    }
}

// Stage child N at its fixed point, its long set; on a full pool what the set-up made is
// freed and false comes back.
template <const Twin& T, uint32_t N>
[[nodiscard]] bool twin_child(M68kRegs& r, uint32_t escort) {
    if (!register_steps::spawn_at(r, child_record, T.child_x[N], T.child_y)) {
        undo_setup(escort, N);
        return false;
    }
    store_address(child_long(N), r.a[1]);
    return true;
}

// The escort, then the three stage children at their fixed points.
template <const Twin& T> void twin_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn_offset(r, escort_record, T.escort_dx, -5)) return done();
    uint32_t escort = r.a[1];
    put_address(escort, leader, a0);
    if (!twin_child<T, 0>(r, escort) || !twin_child<T, 1>(r, escort) ||
        !twin_child<T, 2>(r, escort))
        return done();
    if (T.mirrored) set_bits(a0, slot::spawn_param, 0x80);
    put8(a0, slot::hit_points, full_hit_points);
    put16(a0, state_30, 4);
    done();
}

// The own heading and slide.
template <const Twin& T> void own_slide(uint32_t a0) {
    put8(a0, slot::heading, T.heading);
    slide_at(a0, T.slide);
}
// The companion's attribute bit 5 cleared and its slide.
template <const Twin& T> void companion_slide(uint32_t c) {
    slide_at(c, T.slide);
    clear_bits(c, slot::sprite_attr, 0x20);
}

// The two followers; false (with the companion and the first follower freed) when one finds
// no slot. The board's program leaves them and spawns them again on the next call; the frees
// and the cleared link are writes of the port's, no instruction of the board's, charging
// nothing.
[[nodiscard]] bool spawn_followers(M68kRegs& r, uint32_t c) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, follower_a_record)) {
        port_guards::port_free_slot(c);
        object_write32(a0, companion, 0);
        return false;
    }
    uint32_t first = r.a[1];
    put_address(first, leader, a0);
    if (!spawn(r, follower_b_record)) {
        port_guards::port_free_slot(c);
        port_guards::port_free_slot(first);
        object_write32(a0, companion, 0);
        return false;
    }
    put_address(r.a[1], leader, a0);
    return true;
}

// The wait for the camera or the players, then the companion, the followers and the slide.
template <const Twin& T> void twin_arm(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int16_t below_line = int16_t(read16(camera::camera_y) - T.camera_line);
    charge(16 + 8); // move.w camera_y,d0; subi.w #camera_line,d0
    if (!bpl_s(below_line >= 0)) {
        r.d[0] = rt::set_low_word(r.d[0], uint16_t(T.player_line));
        charge(8); // move.w #player_line,d0
        charge_bsr_w();
        if (!all_players_below(int16_t(T.player_line))) return done();
    }
    if (!spawn_offset(r, companion_record, T.companion_dx, 0)) return done();
    uint32_t c = r.a[1];
    put_address(a0, companion, c);
    clear_bits(c, slot::flags, 0x20);
    if (!T.mirrored) {
        own_slide<T>(a0);
        companion_slide<T>(c);
        if (!spawn_followers(r, c)) return done();
        children_velocity(T.slide, false);
        put16(a0, state_30, 8);
    } else {
        companion_slide<T>(c);
        children_velocity(T.slide, false);
        if (!spawn_followers(r, c)) return done();
        put16(a0, state_30, 8);
        own_slide<T>(a0);
    }
    done();
}

// The slide to the stop line; there the group halts, the companion is armed and the launch
// signal raised.
template <const Twin& T> void twin_approach(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!at_line(a0, T.stop_at_most, T.stop)) return done();
    uint32_t c = get32(a0, companion);
    put16(c, slot::state, T.companion_state);
    set_bits(c, slot::flags, 0x20);
    put32(c, slot::vel_x, 0);
    children_velocity(0, true);
    put16(a0, state_30, 12);
    put8(a0, slot::heading, 0);
    put32(a0, slot::vel_x, 0);
    grid_add(a0);
    store_word(timed_event::launch_signal, 0xFFFF);
    if (!spawn(r, marker_record)) return done();
    put_address(a0, marker, r.a[1]);
    sound(r, 0x54);
    done();
}

// The launch phase: until the companion's state word is 0 or hits of class 1 have taken the
// hit points (the same steps in both twins, each twin its own routine).
template <const Twin& T> void twin_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::sprite_attr, 0x3B);
    uint32_t c = get32(a0, companion);
    charge(12); // tst.w $20(a1); beq.s
    if (!beq_s(tst_w(object_read16(c, slot::state)))) {
        uint16_t delay = add16(a0, hit_delay, -1);
        if (bpl_s(rt::tst_w(delay))) return done(); // bpl.s
        uint32_t a1 = partner(r);
        if (a1 == 0) return done();
        charge(12 + 8); // move.b 6(a1),d0; cmpi.b #1,d0
        if (bne_s(object_read8(a1, slot::hit_class) != 1)) return done();
        put8(a0, slot::sprite_attr, 0x25);
        put16(a0, hit_delay, 4);
        take_damage(a0, a1);
        charge(12); // tst.b $11(a0)
        if (bpl_s(rt::tst_b(object_read8(a0, slot::hit_points)))) return done(); // bpl.s
        put8(a0, slot::sprite_attr, 0x3B);
    }
    spawn_offset_untested(r, debris_record, 8, 0);
    store_word(launch::launch_end_signal, 0xFFFF);
    put16(a0, state_30, 16);
    put16(a0, pause_countdown, 32);
    free_slot(get32(a0, marker));
    sound(r, 0x37);
    done();
}

// The pause of 33 calls with pull_mode held at 0, then the withdrawal starts.
template <const Twin& T> void twin_pause(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_word(runner::pull_mode, 0);
    uint16_t left = add16(a0, pause_countdown, -1);
    if (bpl_s(rt::tst_w(left))) return done(); // bpl.s
    put16(a0, state_30, 20);
    slide_at(get32(a0, companion), T.withdraw);
    slide_at(a0, T.withdraw);
    grid_remove(a0);
    done();
}

// The withdrawal; past its line the companion and the launcher are freed and the effect left.
template <const Twin& T> void twin_retreat(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!at_line(a0, T.leave_at_most, T.leave)) return done();
    free_slot(get32(a0, companion));
    free_slot(a0);
    store_word(flow::stage_event_word, 0xFFFF);
    spawn_offset_untested(r, effect_record, T.effect_dx, 0);
    done();
}

const uint32_t a_addresses[] = {0x070AC8, 0x070B32, 0x070BE0, 0x070C62, 0x070CD4, 0x070CFC};
const M68kCallSet a_set = {a_addresses, 6};
const uint32_t b_addresses[] = {0x070D4E, 0x070DBE, 0x070E6C, 0x070EEE, 0x070F5E, 0x070F86};
const M68kCallSet b_set = {b_addresses, 6};

void twin_update(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, state_30, table, set);
    key_from_y(r, a0);
    done();
}

} // namespace

bool all_players_below(int16_t line) {
    uint32_t live = 0, below = 0;
    charge(4 + 4); // moveq #0,d1; moveq #0,d2
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        uint32_t p = player_slots + object_slot_size * n;
        charge(12 + 8); // lea player_slot,a1; tst.w (a1)
        if (beq_s(ram_read16(p + slot::handler_id) == 0)) continue;
        ++live;
        charge(4 + 4 + 12); // addq.w #1,d1; move.w d0,d3; sub.w $C(a1),d3
        if (!bmi_s(int16_t(line - int16_t(ram_read16(p + slot::y))) < 0)) continue;
        ++below;
        charge(4); // addq.w #1,d2
    }
    charge(4); // tst.w d2
    if (beq_s(below == 0)) {
        cycle_charge_return();
        return false;
    }
    charge(4); // cmp.w d1,d2
    bool all = !bne_s(below != live);
    cycle_charge_return();
    return all;
}

// The two launchers differ only in their ROM tables and direction, as the program's two copies
// do.

// 0x070AB6: launcher A's handler (slides left): its state routine by word +0x30, then the draw
// key from y
void twin_launcher_a_update(uint32_t a0) {
    twin_update(a0, twin_a.table, a_set);
}

// 0x070D3C: launcher B's handler (slides right)
void twin_launcher_b_update(uint32_t a0) {
    twin_update(a0, twin_b.table, b_set);
}

M68K_ROUTINE(0x070AB6, twin_launcher_a_update);
M68K_ROUTINE(0x070D3C, twin_launcher_b_update);
M68K_ROUTINE(0x070AC8, twin_setup<twin_a>);
M68K_ROUTINE(0x070B32, twin_arm<twin_a>);
M68K_ROUTINE(0x070BE0, twin_approach<twin_a>);
M68K_ROUTINE(0x070C62, twin_launch<twin_a>);
M68K_ROUTINE(0x070CD4, twin_pause<twin_a>);
M68K_ROUTINE(0x070CFC, twin_retreat<twin_a>);
M68K_ROUTINE(0x070D4E, twin_setup<twin_b>);
M68K_ROUTINE(0x070DBE, twin_arm<twin_b>);
M68K_ROUTINE(0x070E6C, twin_approach<twin_b>);
M68K_ROUTINE(0x070EEE, twin_launch<twin_b>);
M68K_ROUTINE(0x070F5E, twin_pause<twin_b>);
M68K_ROUTINE(0x070F86, twin_retreat<twin_b>);
