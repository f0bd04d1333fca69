// The straight shots 0x060558 and 0x060754: a launch in one of eight directions with a flight
// time from a ROM table, a flight that stops on a touch, a blocking grid cell or the end of its
// time, and a short end animation before the slot is freed. The first type is faster by the
// difficulty and picks its sprite from the barrel position; the second adds the difficulty to
// its speed and flight time and keeps the sprite it was given.
#include "game/core/core.h"
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t fast_states = 0x060574;   // ROM longs by the state offset
constexpr uint32_t fast_times = 0x0605DA;    // ROM bytes by launch count x 2
constexpr uint32_t fast_sprites = 0x0605E6;  // ROM words by (shot frame - 4) x 2
constexpr uint32_t burst_steps = 0x060666;   // ROM longs by burst step x 4
constexpr uint32_t burst_sprites = 0x0606B8; // ROM words by burst step x 2
constexpr uint32_t slow_states = 0x060770;   // ROM longs by the state offset
constexpr uint32_t slow_times = 0x0607D0;    // ROM bytes by launch count x 2

constexpr uint32_t life_count = 0x31;   // byte: flight time left, then the end frames
constexpr uint32_t shot_frame = 0x32;   // byte: the barrel position it left from
constexpr uint32_t burst_step = 0x3A;   // byte: the step of the end animation
constexpr uint32_t launch_count = 0x3C; // byte: the flight-time index
constexpr uint32_t launch_frame = 0x45; // byte: the direction as a barrel position
constexpr uint32_t probe_result = 0x1F; // byte: the movement pass's probe, non-zero blocked

const uint32_t fast_addresses[] = {0x060580, 0x0605F8, 0x06064A};
const M68kCallSet fast_set = {fast_addresses, 3};
const uint32_t burst_addresses[] = {0x06068A, 0x06068E};
const M68kCallSet burst_set = {burst_addresses, 2};
const uint32_t slow_addresses[] = {0x060780, 0x0607D8, 0x060830, 0x06086C};
const M68kCallSet slow_set = {slow_addresses, 4};

// The shot's direction: (launch_frame x 16) & 0xFF.
uint8_t direction(uint32_t a0) {
    uint8_t d = uint8_t(get8(a0, launch_frame) << 4);
    charge(4 + 14); // moveq #0,d0; lsl.b #4,d0
    return d;
}

void start_flight(uint32_t a0, uint8_t time) {
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    put8_reg(a0, life_count, time);
    add16(a0, slot::state, 1);
}

// The flight time byte of a table by the launch count.
uint8_t flight_time(uint32_t a0, uint32_t table) {
    uint8_t o = uint8_t(get8(a0, launch_count) * 2);
    charge(4 + 4 + 12 + 14); // moveq #0,d0; add.b d0,d0; lea table,a1; move.b 0(a1,d0.w),d0
    return data8(table + o);
}

// The state routine of the table by (state & 0xFF00) | (state x 4 & 0xFF), then the draw key.
void run_shot(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    uint16_t s = object_read16(a0, slot::state);
    charge(10); // lsl.b #2,d0 after the state read
    dispatch_offset(a0, table, uint16_t((s & 0xFF00) | uint8_t(s * 4)), set);
    key_from_y(a0);
}

} // namespace

// 0x060580: launch: sets off in its direction at a speed and for a time, with the sprite of its
// barrel position
void shot_060558_launch(uint32_t a0) {
    uint8_t d = direction(a0);
    charge(4); // moveq #$66,d1
    set_velocity_in_d0_d1(a0, d, 0x66, true);
    start_flight(a0, flight_time(a0, fast_times));
    uint8_t o = uint8_t((get8(a0, shot_frame) - 4) * 2);
    // moveq #0,d0; subq.b #4,d0; add.b d0,d0; lea fast_sprites,a1; move.w 0(a1,d0.w),d0
    charge(4 + 4 + 4 + 12 + 14);
    put16_reg(a0, slot::sprite_code, data16(fast_sprites + o));
    cycle_charge_return();
}

// 0x060780: launch: sets off in its direction, speed and time raised by the difficulty
void shot_060754_launch(uint32_t a0) {
    uint8_t low = ram_read8(core::difficulty_offset + 1);
    charge(16 + 8); // move.b difficulty_offset+1,d1; addi.b #$70,d1
    set_velocity_in_d0_d1(a0, direction(a0), uint8_t(low + 0x70));
    uint8_t t = uint8_t(flight_time(a0, slow_times) + ram_read8(core::difficulty_offset));
    charge(16); // add.b difficulty_offset,d0
    start_flight(a0, t);
    cycle_charge_return();
}

// The flight of both types: a touch, a blocking cell or the end of the flight time stops it.
// Laid out as the timed projectile's flight: a touch and a blocking cell each take a bne.s to
// the stop, the count of the flight time falls into it, and its bne.s while time is left jumps
// past it to the rts.
void fly(uint32_t a0) {
    charge(12); // tst.w $18(a0)
    bool stop = bne_s(object_read16(a0, slot::hit_partner) != 0);
    if (!stop) {
        charge(12); // tst.b $1F(a0)
        stop = bne_s(object_read8(a0, probe_result) != 0);
    }
    if (!stop) stop = count_to_zero8(a0, life_count);
    if (stop) {
        put16(a0, slot::sprite_code, 0x386);
        put8(a0, life_count, 2);
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
        add16(a0, slot::state, 1);
    }
    cycle_charge_return();
}

// 0x0605F8: flight: stops on a touch, a blocking cell or the end of its time
void shot_060558_fly(uint32_t a0) { fly(a0); }
// 0x0607D8: flight: stops on a touch, a blocking cell or the end of its time
void shot_060754_fly(uint32_t a0) { fly(a0); }

// 0x06064A: end: runs the step of its burst animation
void shot_060558_burst(uint32_t a0) {
    call_by_byte<0xFF, true>(a0, burst_steps, burst_step, burst_set);
    cycle_charge_return();
}

// 0x06068E: burst step: shows the burst frame of its step, going to the next step every
// three calls
void shot_060558_burst_frame(uint32_t a0) {
    if (count_to_zero8(a0, life_count)) {
        add8(a0, burst_step, 1);
        put8(a0, life_count, 3);
    }
    uint8_t o = uint8_t(get8(a0, burst_step) * 2);
    // moveq #0,d0; add.b d0,d0; lea burst_sprites,a1; move.w 0(a1,d0.w),d0
    charge(4 + 4 + 12 + 14);
    put16_reg(a0, slot::sprite_code, data16(burst_sprites + o));
    cycle_charge_return();
}

// 0x060830: end: once the stop frame's calls are over, shows the fade frame for four calls
void shot_060754_fade(uint32_t a0) {
    if (count_to_zero8(a0, life_count)) {
        put16(a0, slot::sprite_code, 0x387);
        put8(a0, life_count, 4);
        add16(a0, slot::state, 1);
    }
    cycle_charge_return();
}

// 0x06086C: end: frees the shot once its last frame's calls are over
void shot_060754_end(uint32_t a0) {
    if (count_to_zero8(a0, life_count)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x060580, t05e384_steps::shot_060558_launch);
M68K_ROUTINE(0x0605F8, t05e384_steps::shot_060558_fly);
M68K_ROUTINE(0x06064A, t05e384_steps::shot_060558_burst);
M68K_ROUTINE(0x06068E, t05e384_steps::shot_060558_burst_frame);
M68K_ROUTINE(0x060780, t05e384_steps::shot_060754_launch);
M68K_ROUTINE(0x0607D8, t05e384_steps::shot_060754_fly);
M68K_ROUTINE(0x060830, t05e384_steps::shot_060754_fade);
M68K_ROUTINE(0x06086C, t05e384_steps::shot_060754_end);

// 0x060558: straight shot handler (the faster): runs its state, then keys itself by its height
void object_060558_update(uint32_t a0) {
    using namespace t05e384_steps;
    run_shot(a0, fast_states, fast_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x060558, object_060558_update);

// 0x060754: straight shot handler (the slower): runs its state, then keys itself by its height
void object_060754_update(uint32_t a0) {
    using namespace t05e384_steps;
    run_shot(a0, slow_states, slow_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x060754, object_060754_update);
