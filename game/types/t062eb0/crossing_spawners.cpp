// The crossing spawners 0x064A54 (rightward) and 0x064B1C (leftward): they cross the view at 5
// pixels per update, release a burst of five every 65 updates and, after 16 updates, one
// object every 5 updates 32 pixels below themselves; past their exit line they go and set
// (rightward) or clear (leftward) the event trigger.
#include "game/types/t01b998/t01b998.h"
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t right_state_table = 0x064A4C; // ROM, two longs by +0x40
constexpr uint32_t left_state_table = 0x064B14;  // ROM, two longs by +0x40

constexpr uint32_t emit_timer = 0x30;    // word: reloaded with 4
constexpr uint32_t burst_spacing = 0x32; // word: reloaded with 2
constexpr uint32_t burst_period = 0x34;  // word: reloaded with 64
constexpr uint32_t burst_left = 0x36;    // word: objects left in the burst
constexpr uint32_t spawner_state = 0x40; // word: offset into the state table
constexpr uint32_t emit_delay = 0x50;    // word: 16 at set-up, never reloaded
constexpr uint32_t burst_child_word = 0x30; // word of a burst object's type: 1

// 0x064AC4, 0x064B8A: set-ups (rightward, leftward): the crossing speed, the delay and the emit
// state
template <bool Left> void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (Left) set_bits(a0, slot::spawn_param, 0x80);
    put16(a0, slot::vel_x, Left ? 0xFFFB : 5);
    put16(a0, emit_delay, 16);
    put16(a0, spawner_state, 4);
    done();
}

// 0x064AD8, 0x064BA4: emits (rightward, leftward): one object every 5 updates once the delay has
// run out, 0x3FB0 in its place when its pool is full
template <bool Left> void emit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, emit_delay)) return done();
    if (!count_below_zero(a0, emit_timer)) return done();
    put16(a0, emit_timer, 4);
    uint16_t record = 0x25B0;
    if (Left) {
        charge(8); // subi.w #1664,d0; bpl.s
        if (!bpl_s(int16_t(uint16_t(x_of(a0) - 1664)) >= 0)) record = 0x25C0;
    }
    constexpr int16_t dx = Left ? 32 : 0;
    constexpr uint16_t lift = Left ? 32 : 40;
    bool ok = (record == 0x25C0 ? spawn_offset(r, 0x25C0, dx, 32)
                                : spawn_offset(r, 0x25B0, dx, 32)) ||
              spawn_offset(r, 0x3FB0, dx, 32);
    if (!ok) return done();
    put16(r.a[1], spawned_param_1, 40);
    put16(r.a[1], spawned_param_2, lift);
    done();
}

const uint32_t right_addresses[] = {0x064AC4, 0x064AD8};
const M68kCallSet right_set = m68k_call_set(right_addresses);
const uint32_t left_addresses[] = {0x064B8A, 0x064BA4};
const M68kCallSet left_set = m68k_call_set(left_addresses);

// The handler: the state, the burst, the exit test, the two-frame animation, the draw key.
template <bool Left> void run(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, spawner_state, Left ? left_state_table : right_state_table,
                Left ? left_set : right_set);
    if (count_below_zero(a0, burst_period)) {
        put16(a0, burst_period, 64);
        put16(a0, burst_left, 5);
        sound(r, 0x56);
    }
    if (!beq_s(get16(a0, burst_left) == 0) && count_below_zero(a0, burst_spacing)) {
        put16(a0, burst_spacing, 2);
        if (spawn(r, 0x31C0)) {
            put16(r.a[1], burst_child_word, 1);
            add16(a0, burst_left, -1);
        }
    }
    uint16_t camera = camera_x_word();
    uint16_t x = object_read16(a0, slot::x);
    bool stays;
    if constexpr (Left) {
        charge(8 + 12); // subi.w #32,d0; sub.w 8(a0),d0; bmi.s
        stays = bmi_s(int16_t(uint16_t(camera - 32 - x)) < 0);
    } else {
        charge(8 + 12); // addi.w #288,d0; sub.w 8(a0),d0; bpl.s
        stays = bpl_s(int16_t(uint16_t(camera + 288 - x)) >= 0);
    }
    if (!stays) {
        free_slot(a0);
        set_word(structure::event_trigger, Left ? 0 : 0xFFFF);
    }
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
    charge(20); // eori.w #1,$26(a0)
    key_from_y(r, a0);
    done();
}

} // namespace

// 0x064A54: rightward crossing spawner handler: runs its state, its bursts and its exit test,
// animates and keys itself by its height
void counter_spawner_update(uint32_t a0) {
    run<false>(a0);
}

// 0x064B1C: leftward crossing spawner handler: runs its state, its bursts and its exit test,
// animates and keys itself by its height
void counter_spawner_b_update(uint32_t a0) {
    run<true>(a0);
}

M68K_ROUTINE(0x064A54, counter_spawner_update);
M68K_ROUTINE(0x064B1C, counter_spawner_b_update);
M68K_ROUTINE(0x064AC4, setup<false>);
M68K_ROUTINE(0x064AD8, emit<false>);
M68K_ROUTINE(0x064B8A, setup<true>);
M68K_ROUTINE(0x064BA4, emit<true>);
