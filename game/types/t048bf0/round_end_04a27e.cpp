// Round-end object 0x04A27E: a scripted object that other objects drive by writing its state
// word. Its sequences: a burst of particles, the particles themselves, a spin through a ROM
// list of delays, and the end sequence that counts its sprite up to 0x10FF and, 41 frames
// later, spawns 0x3940 and sets bit 0 of round_flags.
#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t offsets = 0x04A0FE;     // ROM: 16 bytes, particle offsets in pixels
constexpr uint32_t directions = 0x04A10E;  // ROM: 4 bytes, base direction by quadrant
constexpr uint32_t spin_delays = 0x04A350; // ROM bytes, ended by 0
constexpr uint16_t particle_record = 0x3BF0;
constexpr uint16_t end_record = 0x3940;

constexpr uint32_t quadrant = 0x32;   // byte; the word is the countdown of states 60-88
constexpr uint32_t countdown = 0x32;  // word
constexpr uint32_t direction = 0x33;  // byte: a particle's direction
constexpr uint32_t particles = 0x34;  // word: the emitter's particle countdown
constexpr uint32_t anim_timer = 0x36; // byte
constexpr uint32_t burst_count = 0x37; // byte
constexpr uint32_t spin_timer = 0x4C; // byte
constexpr uint32_t spin_index = 0x4D; // byte
constexpr uint32_t spin_bits = 0x4F;  // byte: bit 0 spins backward

// One spin step through 0x1068-0x106A; true when the sprite wrapped.
bool spin_step(uint32_t a0) {
    if (!beq_s(test_bits(a0, spin_bits, 0x01))) {
        uint16_t c = add16(a0, slot::sprite_code, -1);
        charge(16); // cmpi.w #$1068,$26(a0)
        if (!bcc_s(c >= 0x1068)) {
            put16(a0, slot::sprite_code, 0x106A);
            return true;
        }
    } else {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$106B,$26(a0)
        if (!bcs_s(c < 0x106B)) {
            put16(a0, slot::sprite_code, 0x1068);
            return true;
        }
    }
    return false;
}

} // namespace

// One particle attempt: two random offsets by the quadrant; a spawned particle gets state 32
// and a random direction of its quadrant, and the quadrant moves on.
void round_end_object_04A27E_emit_particle(uint32_t a0) {
    uint16_t r1 = random();
    charge(8 + 14); // andi.w #15,d0; move.b offsets(pc,d0.w),d4
    int16_t dx = data8(offsets + (r1 & 15));
    uint16_t r2 = random();
    charge(8 + 14); // andi.w #15,d0; move.b offsets(pc,d0.w),d5
    int16_t dy = data8(offsets + (r2 & 15));
    uint8_t q = get8(a0, quadrant);
    charge(10); // btst #0,d1
    if (beq_s((q & 1) == 0)) dx = int16_t(-dx), charge(4); // neg.w d4
    charge(10); // btst #1,d1
    if (beq_s((q & 2) == 0)) dy = int16_t(dy + 12), charge(8); // addi.w #12,d5
    uint32_t p = spawn_offset<OffsetLoad::registers>(a0, particle_record, dx, dy);
    if (p == 0) {
        cycle_charge_return();
        return;
    }
    put16(p, state_word, 32);
    uint16_t r3 = random();
    charge(8 + 14 + 4); // andi.w #$3F,d0; move.b directions(pc,d1.w),d2; add.b d0,d2
    put8_reg(p, direction, uint8_t(data8(directions + (q & 3)) + (r3 & 0x3F)));
    charge(4 + 8); // addq.b #1,d1; andi.b #3,d1
    put8_reg(a0, quadrant, uint8_t((q + 1) & 3));
    cycle_charge_return();
}

// 8, 16: eight particle attempts in one frame, the spin sprite, 32 more frames of particles,
// state + 4.
void round_end_object_04A27E_burst(uint32_t a0) {
    put8(a0, burst_count, 7);
    do {
        call(round_end_object_04A27E_emit_particle, a0);
    } while (!count_wrapped8(a0, burst_count));
    put16(a0, slot::sprite_code, 0x1068);
    charge(12 + 8 + 8 + 12); // move.b $14(a0),d0; andi.b #$F0,d0; ori.b #$A,d0; move.b d0,$14(a0)
    object_write8(a0, slot::sprite_attr,
                  uint8_t((object_read8(a0, slot::sprite_attr) & 0xF0) | 0x0A));
    put16(a0, particles, 32);
    next_state(a0);
    cycle_charge_return();
}
void round_end_object_04A27E_spawn_entry(uint32_t a0) { enter(round_end_object_04A27E_burst, a0); }

// 20: one particle a frame until the 33rd frame, then state + 4.
void round_end_object_04A27E_emit(uint32_t a0) {
    if (count_wrapped(a0, particles)) next_state(a0);
    else call(round_end_object_04A27E_emit_particle, a0);
    cycle_charge_return();
}

// 28, 32: a particle's velocity, timer and first frame; state + 4; draw key 0.
void round_end_object_04A27E_particle_init(uint32_t a0) {
    set_velocity(a0, loaded(get8(a0, direction)), 0x4A, false);
    put8(a0, anim_timer, 1);
    if (!beq_s(test_bits(a0, direction, 0x01))) {
        put16(a0, slot::sprite_code, 0x10E0);
        charge_bra();
    } else {
        put16(a0, slot::sprite_code, 0x10D0);
    }
    next_state(a0);
    key_clear(a0);
    cycle_charge_return();
}

// 36: ten frames of 2 frames each, then the particle frees its slot.
void round_end_object_04A27E_particle_step(uint32_t a0) {
    if (count_wrapped8(a0, anim_timer)) {
        put8(a0, anim_timer, 1);
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(12 + 8 + 8); // move.w $26(a0),d0; andi.w #15,d0; cmpi.w #10,d0
        if (!bcs_s((c & 15) < 10)) free_slot(a0);
    }
    cycle_charge_return();
}

// 48: the spin script starts; state + 4.
void round_end_object_04A27E_spin_init(uint32_t a0) {
    put8(a0, spin_index, 0);
    put8(a0, spin_timer, 0x0B);
    next_state(a0);
    cycle_charge_return();
}
void round_end_object_04A27E_brace_entry(uint32_t a0) {
    enter(round_end_object_04A27E_spin_init, a0);
}

// 52: one spin step at each run-out, the delay from the list; its 0 ends the script.
void round_end_object_04A27E_spin_script(uint32_t a0) {
    if (count_wrapped8(a0, spin_timer)) {
        uint8_t i = get8(a0, spin_index);
        charge(14); // move.b spin_delays(pc,d0.w),d1
        uint8_t d = data8(spin_delays + i);
        put8_reg(a0, spin_timer, d);
        charge(4); // tst.b d1
        if (beq_s(d == 0)) next_state(a0);
        else if (spin_step(a0)) add8(a0, spin_index, 1);
    }
    cycle_charge_return();
}

// 56: one spin step every 2 frames, without end.
void round_end_object_04A27E_spin(uint32_t a0) {
    if (count_wrapped8(a0, spin_timer)) {
        put8(a0, spin_timer, 1);
        spin_step(a0);
    }
    cycle_charge_return();
}

// 80: draw key 0; a pause until the countdown runs out, then 4-frame pauses; state + 4.
void round_end_object_04A27E_pause(uint32_t a0) {
    key_clear(a0);
    if (count_wrapped(a0, countdown)) {
        put16(a0, countdown, 3);
        next_state(a0);
    }
    cycle_charge_return();
}
void round_end_object_04A27E_fade_entry_d(uint32_t a0) { enter(round_end_object_04A27E_pause, a0); }
void round_end_object_04A27E_fade_entry_c(uint32_t a0) { enter(round_end_object_04A27E_pause, a0); }
void round_end_object_04A27E_fade_entry_b(uint32_t a0) {
    enter(round_end_object_04A27E_fade_entry_c, a0);
}
void round_end_object_04A27E_fade_entry_a(uint32_t a0) {
    enter(round_end_object_04A27E_fade_entry_c, a0);
}

// 84: the sprite one up every 4 frames to 0x10FF; then the 41-frame countdown and state 88.
void round_end_object_04A27E_count_up(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        put16(a0, countdown, 3);
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$10FF,$26(a0)
        if (!bcs_s(c < 0x10FF)) {
            put16(a0, slot::sprite_code, 0x10FF);
            put16(a0, countdown, 40);
            next_state(a0);
        }
    }
    cycle_charge_return();
}

// 88: when the countdown runs out, the spawn of 0x3940 and bit 0 of round_flags. The state
// stays, and the countdown runs on through 0xFFFF.
void round_end_object_04A27E_end_round(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        spawn_untested(a0, end_record);
        ram_write8(flow::round_flags, uint8_t(ram_read8(flow::round_flags) | 0x01));
        charge(24); // ori.b #1,round_flags
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x04A27E, round_end_object_04A27E_update);

// 0x04A27E: the scripted round-end object's handler: its first run takes the draw key from y
// - 32, later runs the sequence routine its state word names
void round_end_object_04A27E_update(uint32_t a0) {
    charge(12); // tst.w $30(a0)
    if (beq_s(object_read16(a0, state_word) == 0)) {
        key_from_y_minus_32(a0);
        round_boss_steps::next_state(a0);
        cycle_charge_return();
        return;
    }
    static const StateCase cases[] = {
        {8, round_end_object_04A27E_burst},
        {12, round_end_object_04A27E_spawn_entry},
        {16, round_end_object_04A27E_burst},
        {20, round_end_object_04A27E_emit},
        {28, round_end_object_04A27E_particle_init},
        {32, round_end_object_04A27E_particle_init},
        {36, round_end_object_04A27E_particle_step},
        {40, round_end_object_04A27E_brace_entry},
        {44, round_end_object_04A27E_brace_entry},
        {48, round_end_object_04A27E_spin_init},
        {52, round_end_object_04A27E_spin_script},
        {56, round_end_object_04A27E_spin},
        {60, round_end_object_04A27E_fade_entry_a},
        {64, round_end_object_04A27E_fade_entry_a},
        {68, round_end_object_04A27E_fade_entry_b},
        {72, round_end_object_04A27E_fade_entry_c},
        {76, round_end_object_04A27E_fade_entry_d},
        {80, round_end_object_04A27E_pause},
        {84, round_end_object_04A27E_count_up},
        {88, round_end_object_04A27E_end_round},
    };
    run_state(a0, cases);
    cycle_charge_return();
}
