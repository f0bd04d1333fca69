// The FM chip: a YM2151-type synthesiser of eight four-operator channels, two timers, an
// LFO and noise. The record is stored raw inside save states (callbacks zeroed), so its
// layout is fixed (64-bit builds).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct FmCallbacks {
    void* user;
    void (*timer_set)(void* user, int index, int32_t clocks); // FM clocks; negative = stop
    void (*irq)(void* user, int state);
    void (*port)(void* user, uint8_t value); // register 0x1B bits 6-7
    void (*busy_set)(void* user, int32_t clocks);
    bool (*busy_query)(void* user);
};

struct FmChannel {
    uint32_t number;     // 0x0
    int16_t feedback[2]; // 0x4 the first operator's last two outputs
    int16_t feedback_in; // 0x8 its newest output
    uint8_t slots[4];    // 0xA operators M1, C1, M2, C2 = ch, ch + 16, ch + 8, ch + 24
    uint8_t pad[2];      // 0xE
};

// Envelope states.
constexpr uint8_t fm_env_attack = 1;
constexpr uint8_t fm_env_decay = 2;
constexpr uint8_t fm_env_sustain = 3;
constexpr uint8_t fm_env_release = 4;

struct FmOperator {
    uint32_t channel;         // 0x00
    uint32_t slot;            // 0x04
    uint32_t phase;           // 0x08 10.10 fixed point
    uint16_t env_attenuation; // 0x0C 0-0x3FF, 0 loudest
    uint8_t env_state;        // 0x0E 1 attack, 2 decay, 3 sustain, 4 release
    uint8_t key_state;        // 0x0F
    uint8_t keyon_live;       // 0x10 bit 0 from KON, bit 2 from CSM
    uint8_t pad_11[3];        // 0x11
    // Cached by the preparation:
    uint32_t phase_step;      // 0x14 1 = computed every sample with the LFO
    uint32_t total_level;     // 0x18 TL x 8
    uint32_t block_freq;      // 0x1C KC << 6 | KF >> 2
    int32_t detune;           // 0x20
    uint32_t multiple;        // 0x24 MUL x 2, 1 for MUL 0
    uint32_t eg_sustain;      // 0x28
    uint8_t eg_rate[6];       // 0x2C by envelope state
    uint8_t unused_32;        // 0x32
    uint8_t pad_33;           // 0x33
};

struct FmChip {
    uint8_t address;            // 0x000 register selected through the address port
    uint8_t regs[256];          // 0x001 register file; 0x19 holds AMD, 0x1A PMD
    uint8_t pad_101[3];         // 0x101
    uint32_t lfo_counter;       // 0x104
    uint32_t noise_lfsr;        // 0x108
    uint8_t noise_counter;      // 0x10C
    uint8_t noise_state;        // 0x10D
    uint8_t lfo_am;             // 0x10E
    uint8_t pad_10f;            // 0x10F
    uint32_t env_counter;       // 0x110 low two bits count 0, 1, 2
    uint8_t status;             // 0x114 bit 0 timer A flag, bit 1 timer B flag
    uint8_t irq_mask;           // 0x115
    uint8_t irq_state;          // 0x116
    uint8_t timer_running[2];   // 0x117
    uint8_t total_clocks;       // 0x119 samples generated, modulo 256
    uint8_t pad_11a[2];         // 0x11A
    uint32_t active_channels;   // 0x11C
    uint32_t modified_channels; // 0x120
    uint32_t prepare_count;     // 0x124
    FmChannel channel[8];       // 0x128
    FmOperator op[32];          // 0x1A8 slots 0-7 M1, 8-15 M2, 16-23 C1, 24-31 C2
    uint16_t lfo_wave[4][256];  // 0x828 high byte PM (signed), low byte AM
    FmCallbacks callbacks;      // 0x1028
};

static_assert(sizeof(FmChannel) == 16);
static_assert(sizeof(FmOperator) == 52);
static_assert(offsetof(FmOperator, phase_step) == 0x14);
static_assert(offsetof(FmOperator, eg_rate) == 0x2C);
static_assert(sizeof(FmCallbacks) == 48);
static_assert(sizeof(FmChip) == 4184);
static_assert(offsetof(FmChip, lfo_counter) == 0x104);
static_assert(offsetof(FmChip, env_counter) == 0x110);
static_assert(offsetof(FmChip, active_channels) == 0x11C);
static_assert(offsetof(FmChip, channel) == 0x128);
static_assert(offsetof(FmChip, op) == 0x1A8);
static_assert(offsetof(FmChip, lfo_wave) == 0x828);
static_assert(offsetof(FmChip, callbacks) == 0x1028);

void fm_init(FmChip* chip, const FmCallbacks* callbacks);
void fm_reset(FmChip* chip);
void fm_write(FmChip* chip, int port, uint8_t value);
uint8_t fm_read_status(FmChip* chip, int port);
void fm_timer_expired(FmChip* chip, int index);
// One sample: out[0] left, out[1] right, each within -32,768..32,767.
void fm_generate(FmChip* chip, int32_t out[2]);
// `count` samples in a row, as many fm_generate calls would give them.
void fm_generate_many(FmChip* chip, int32_t (*out)[2], int count);
void fm_timer_control(FmChip* chip, uint8_t value);
// The output rounding of the chip's floating-point DAC, after limiting to 16 bits.
int32_t fm_dac_round(int32_t v);

// Tables (fm_tables.cpp).
extern const std::array<uint32_t, 768> fm_phase_step_table;
extern const std::array<uint32_t, 64> fm_eg_increment_table;
extern const uint8_t fm_detune_table[32][4];
extern const uint16_t fm_dt2_table[4];
extern const uint16_t fm_algorithm_table[8];
const uint16_t* fm_sine_table();
// The exponent table (256 entries) shifted: exp[x & 0xFF] >> (x >> 8) for every x a sine
// entry plus an attenuation can make.
constexpr int fm_level_table_size = 0x7FFF + 0x3FF * 4 + 1;
const uint16_t* fm_level_table();
