// The input script of the how-to-play demonstration: step by step it writes player 1's
// forced-input word, waiting in between for player 1 to reach given coordinates, for counts to
// run out and for the message panel to reach given states. It publishes itself in
// demo_script_slot, draws nothing, never frees itself and ends pressing and releasing the shot
// button in alternate calls with direction 1 held.
#include <utility>

#include "game/routine.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t state_table = 0x072A74; // ROM, 28 longs by the state word
constexpr uint32_t countdown = 0x30;       // word
constexpr uint32_t press_counter = 0x32;   // word: presses left of the last burst

constexpr uint32_t player_1 = player_slots;
constexpr uint32_t player_1_x = player_1 + slot::x; // whole part
constexpr uint32_t player_1_y = player_1 + slot::y; // whole part
constexpr uint32_t player_1_status = player_1 + player_slot::player_state_bits;

constexpr uint16_t no_input = 0xFFFF;
constexpr uint16_t shot = 0xFF10;
constexpr uint16_t shot_again = 0xFF11;
constexpr uint16_t walk_and_shoot = 0x0011;

// move.w #word,forced_input_words: player 1's forced-input word.
void force(rt::Imm16 word) { store_word(core::forced_input_words, word); }

// The message panel's state word, through the address demo_message_b_slot holds.
uint16_t panel_state() {
    uint32_t a1 = ram_object(demo::demo_message_b_slot);
    charge(12); // move.w $20(a1),d0
    return object_read16(a1, slot::state);
}

// cmpi.w #line,player word; bgt.s / blt.s: the signed comparisons with equality included.
bool at_most(uint32_t word, rt::Imm16 line) {
    charge(20); // cmpi.w #line,player_word
    return !bgt_s(rt::gt_w(read16(word), line.value));
}
bool at_least(uint32_t word, rt::Imm16 line) {
    charge(20); // cmpi.w #line,player_word
    return !blt_s(rt::lt_w(read16(word), line.value));
}

// subq.w #1,$30(a0); bpl.s: true when the count has turned negative.
bool counted_out(uint32_t a0, uint32_t field) {
    uint16_t v = add16(a0, field, -1);
    return !bpl_s(rt::tst_w(v)); // bpl.s
}

enum class Wait { always, panel, x_at_most, x_at_least, y_at_least, count, idle_count };

template <Wait W, int Value> bool passes(uint32_t a0) {
    switch (W) {
    case Wait::always: return true;
    case Wait::panel: {
        uint16_t state = panel_state();
        charge(8); // cmpi.w #Value,d0
        return !bne_s(cmp_w(state, uint16_t(Value)));
    }
    case Wait::x_at_most: return at_most(player_1_x, int16_t(Value));
    case Wait::x_at_least: return at_least(player_1_x, int16_t(Value));
    case Wait::y_at_least: return at_least(player_1_y, int16_t(Value));
    case Wait::count:
    case Wait::idle_count: return counted_out(a0, countdown);
    }
    return false;
}

// A step of the script: with `idle_count` no input in every call; when the test passes, the
// forced word (none when 0), the next state and the count (none when negative).
template <Wait W, int Value, uint16_t Next, uint16_t Forced, int Count = -1>
void script_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (W == Wait::idle_count) force(no_input);
    if (!passes<W, Value>(a0)) return done();
    if (Forced != 0) force(Forced);
    set_state(a0, Next);
    if (Count >= 0) put16(a0, countdown, uint16_t(Count));
    done();
}

// 0x072AF2: the script published.
void publish(M68kRegs& r) {
    store_address(demo::demo_script_slot, r.a[0]);
    set_state(r.a[0], 4);
    done();
}

// 0x072C76: down until y reaches 468, tested before and after the scripted-walk bit is set.
void walk_down_to_targets(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!at_least(player_1_y, 468)) return done();
    write8(player_1_status, uint8_t(read8(player_1_status) | 0x02));
    charge(24); // bset #1,player_1_status
    if (!at_least(player_1_y, 468)) return done();
    force(0x0002);
    write8(player_1_status, uint8_t(read8(player_1_status) & ~0x02));
    charge(24); // bclr #1,player_1_status
    set_state(a0, 64);
    put16(a0, countdown, 144);
    done();
}

// 0x072CB0: no input; the count runs only in calls that find the panel in state 28.
void wait_for_targets(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    force(no_input);
    uint16_t state = panel_state();
    charge(8); // cmpi.w #28,d0
    if (bne_s(cmp_w(state, 28))) return done();
    if (!counted_out(a0, countdown)) return done();
    force(shot);
    set_state(a0, 68);
    done();
}

// 0x072D90: the first press of the last burst; eight more follow.
void burst_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    force(shot_again);
    set_state(a0, 104);
    put16(a0, countdown, 6);
    put16(a0, press_counter, 8);
    done();
}

// 0x072DAC: a shot press every 7 calls; the reload after the last press holds direction 1 with
// the shot button instead.
void press_burst(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    force(no_input);
    if (!counted_out(a0, countdown)) return done();
    put16(a0, countdown, 6);
    force(shot_again);
    if (!counted_out(a0, press_counter)) return done();
    force(walk_and_shoot);
    set_state(a0, 108);
    done();
}

// 0x072DDE: the shot bit of the forced word flipped in every call.
void alternate_shot(M68kRegs&) {
    write16(core::forced_input_words, uint16_t(read16(core::forced_input_words) ^ 0x0010));
    charge(24); // eori.w #$10,forced_input_words
    done();
}

const uint32_t state_addresses[] = {
    0x072AF2, 0x072B00, 0x072B1E, 0x072B38, 0x072B58, 0x072B76, 0x072B96, 0x072BA6, 0x072BC4,
    0x072BDE, 0x072BF4, 0x072C12, 0x072C2C, 0x072C42, 0x072C58, 0x072C76, 0x072CB0, 0x072CDC,
    0x072CF2, 0x072D08, 0x072D1E, 0x072D34, 0x072D4A, 0x072D58, 0x072D76, 0x072D90, 0x072DAC,
    0x072DDE};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 28);
const M68kCallSet state_set = {state_addresses, 28};

} // namespace

// 0x072AE4: the input script's handler: runs its state routine
void demo_input_script_update(uint32_t a0) {
    run_state_on(a0, slot::state, state_table, state_set);
}

M68K_ROUTINE(0x072AE4, demo_input_script_update);
M68K_ROUTINE(0x072AF2, publish);
M68K_ROUTINE(0x072B00, (script_step<Wait::panel, 16, 8, 0x0007>));
M68K_ROUTINE(0x072B1E, (script_step<Wait::x_at_most, 476, 12, 0x0001>));
M68K_ROUTINE(0x072B38, (script_step<Wait::y_at_least, 352, 16, shot, 8>));
M68K_ROUTINE(0x072B58, (script_step<Wait::idle_count, 0, 20, 0x0003>));
M68K_ROUTINE(0x072B76, (script_step<Wait::x_at_least, 500, 24, 0x0001, 8>));
M68K_ROUTINE(0x072B96, (script_step<Wait::always, 0, 28, shot>));
M68K_ROUTINE(0x072BA6, (script_step<Wait::idle_count, 0, 32, 0x0003>));
M68K_ROUTINE(0x072BC4, (script_step<Wait::x_at_least, 524, 36, 0x0001>));
M68K_ROUTINE(0x072BDE, (script_step<Wait::always, 0, 40, shot, 8>));
M68K_ROUTINE(0x072BF4, (script_step<Wait::idle_count, 0, 44, 0x0003>));
M68K_ROUTINE(0x072C12, (script_step<Wait::x_at_least, 548, 48, 0x0001>));
M68K_ROUTINE(0x072C2C, (script_step<Wait::always, 0, 52, shot, 64>));
M68K_ROUTINE(0x072C42, (script_step<Wait::idle_count, 0, 56, 0>));
M68K_ROUTINE(0x072C58, (script_step<Wait::panel, 24, 60, 0x0001>));
M68K_ROUTINE(0x072C76, walk_down_to_targets);
M68K_ROUTINE(0x072CB0, wait_for_targets);
M68K_ROUTINE(0x072CDC, (script_step<Wait::always, 0, 72, no_input, 37>));
M68K_ROUTINE(0x072CF2, (script_step<Wait::count, 0, 76, shot>));
M68K_ROUTINE(0x072D08, (script_step<Wait::always, 0, 80, no_input, 37>));
M68K_ROUTINE(0x072D1E, (script_step<Wait::count, 0, 84, shot>));
M68K_ROUTINE(0x072D34, (script_step<Wait::always, 0, 88, no_input, 128>));
M68K_ROUTINE(0x072D4A, (script_step<Wait::count, 0, 92, 0>));
M68K_ROUTINE(0x072D58, (script_step<Wait::panel, 40, 96, 0x0003>));
M68K_ROUTINE(0x072D76, (script_step<Wait::x_at_least, 576, 100, 0x0001>));
M68K_ROUTINE(0x072D90, burst_start);
M68K_ROUTINE(0x072DAC, press_burst);
M68K_ROUTINE(0x072DDE, alternate_shot);
