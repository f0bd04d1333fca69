// The FM chip: register writes, timers, preparation of the cached operator values, and the
// per-sample envelope, phase, LFO, noise and channel output.
#include <algorithm>
#include <cstring>

#include "sound/board/fm.h"

namespace {

// Register map.
constexpr int reg_test = 0x01;
constexpr int reg_kon = 0x08;
constexpr int reg_noise = 0x0F;
constexpr int reg_clka_hi = 0x10;
constexpr int reg_clka_lo = 0x11;
constexpr int reg_clkb = 0x12;
constexpr int reg_timer = 0x14;
constexpr int reg_lfrq = 0x18;
constexpr int reg_amd = 0x19;
constexpr int reg_pmd = 0x1A;
constexpr int reg_ctw = 0x1B;
constexpr int reg_rl_fb_con = 0x20;
constexpr int reg_kc = 0x28;
constexpr int reg_kf = 0x30;
constexpr int reg_pms_ams = 0x38;
constexpr int reg_dt1_mul = 0x40;
constexpr int reg_tl = 0x60;
constexpr int reg_ks_ar = 0x80;
constexpr int reg_amsen_d1r = 0xA0;
constexpr int reg_dt2_d2r = 0xC0;
constexpr int reg_d1l_rr = 0xE0;

int32_t limit16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

void set_irq_line(FmChip* chip) {
    uint8_t level = (chip->status & chip->irq_mask) != 0;
    if (level == chip->irq_state) return;
    chip->irq_state = level;
    if (chip->callbacks.irq) chip->callbacks.irq(chip->callbacks.user, level);
}

void timer_set(FmChip* chip, int index, int32_t clocks) {
    if (chip->callbacks.timer_set) chip->callbacks.timer_set(chip->callbacks.user, index, clocks);
}

int32_t timer_a_period(const FmChip* chip) {
    int32_t clka = (chip->regs[reg_clka_hi] << 2) | (chip->regs[reg_clka_lo] & 3);
    return (1024 - clka) * 64;
}

int32_t timer_b_period(const FmChip* chip) { return (256 - chip->regs[reg_clkb]) * 16 * 64; }

// The phase modulation added to the note position for a channel's PMS.
inline int32_t pm_delta(int pms, int32_t pm) {
    if (!pms) return 0;
    return pms < 6 ? (pm >> (6 - pms)) : pm * (1 << (pms - 5));
}

// Block-7-relative phase increment for `block_freq` with `delta` added to the note position.
[[gnu::always_inline]] inline int32_t base_from(uint32_t block_freq, int32_t delta) {
    int block = (block_freq >> 10) & 7;
    int code = (block_freq >> 6) & 15;
    int fraction = block_freq & 63;
    int32_t eff = (((code - (code >> 2)) << 6) | fraction) + delta;
    if (eff < 0) {
        eff += 768;
        return block == 0 ? 324 : static_cast<int32_t>(fm_phase_step_table[eff] >> (8 - block));
    }
    if (eff >= 768) {
        eff -= 768;
        block += 1;
        if (eff >= 768) {
            eff -= 768;
            block += 1;
        }
        return block > 7 ? 82976 : static_cast<int32_t>(fm_phase_step_table[eff] >> (7 - block));
    }
    return static_cast<int32_t>(fm_phase_step_table[eff] >> (7 - block));
}

[[gnu::always_inline]] inline uint32_t step_of(const FmOperator* op, int32_t base) {
    return static_cast<uint32_t>(((base + op->detune) * static_cast<int32_t>(op->multiple)) >> 1);
}

// Phase step of operator `op` for the PM value `pm`.
uint32_t phase_step(const FmChip* chip, const FmOperator* op, int32_t pm) {
    int pms = (chip->regs[reg_pms_ams + op->channel] >> 4) & 7;
    int32_t delta = fm_dt2_table[chip->regs[reg_dt2_d2r + op->slot] >> 6] + pm_delta(pms, pm);
    return step_of(op, base_from(op->block_freq, delta));
}

void prepare_operator(FmChip* chip, FmOperator* op) {
    const uint8_t* r = chip->regs;
    int ch = static_cast<int>(op->channel);
    int o = static_cast<int>(op->slot);
    op->block_freq = static_cast<uint32_t>(((r[reg_kc + ch] & 0x7F) << 6) | (r[reg_kf + ch] >> 2));
    int keycode = static_cast<int>(op->block_freq >> 8);
    int dt1 = (r[reg_dt1_mul + o] >> 4) & 7;
    int32_t detune = fm_detune_table[keycode][dt1 & 3];
    op->detune = dt1 >= 4 ? -detune : detune;
    int mul = r[reg_dt1_mul + o] & 15;
    op->multiple = mul ? static_cast<uint32_t>(mul * 2) : 1;
    int pms = (r[reg_pms_ams + ch] >> 4) & 7;
    op->phase_step = ((r[reg_pmd] & 0x7F) && pms) ? 1 : phase_step(chip, op, 0);
    op->total_level = static_cast<uint32_t>((r[reg_tl + o] & 0x7F) * 8);
    int d1l = r[reg_d1l_rr + o] >> 4;
    op->eg_sustain = d1l == 15 ? 0x3E0 : static_cast<uint32_t>(d1l * 32);
    int ks = r[reg_ks_ar + o] >> 6;
    int ksr = keycode >> (3 - ks);
    auto rate = [ksr](int value) {
        int raw = value * 2;
        if (raw == 0) return 0;
        return raw + ksr > 63 ? 63 : raw + ksr;
    };
    op->eg_rate[0] = 0;
    op->eg_rate[1] = static_cast<uint8_t>(rate(r[reg_ks_ar + o] & 0x1F));
    op->eg_rate[2] = static_cast<uint8_t>(rate(r[reg_amsen_d1r + o] & 0x1F));
    op->eg_rate[3] = static_cast<uint8_t>(rate(r[reg_dt2_d2r + o] & 0x1F));
    int rr = (r[reg_d1l_rr + o] & 15) * 4 + 2 + ksr;
    op->eg_rate[4] = static_cast<uint8_t>(rr > 63 ? 63 : rr);
    op->eg_rate[5] = 0;
    op->unused_32 = 0;
}

void clock_key_state(FmOperator* op) {
    uint8_t on = op->keyon_live != 0;
    if (on == op->key_state) return;
    op->key_state = on;
    if (on) {
        if (op->env_state != fm_env_attack) {
            op->env_state = fm_env_attack;
            op->phase = 0;
            if (op->eg_rate[fm_env_attack] >= 62) op->env_attenuation = 0;
        }
    } else if (op->env_state != fm_env_release) {
        op->env_state = fm_env_release;
    }
}

void prepare(FmChip* chip) {
    chip->active_channels = 0;
    for (int ch = 0; ch < 8; ++ch) {
        bool active = false;
        for (int k = 0; k < 4; ++k) {
            FmOperator* op = &chip->op[chip->channel[ch].slots[k] & 31];
            prepare_operator(chip, op);
            clock_key_state(op);
            op->keyon_live &= static_cast<uint8_t>(~4);
            if (!(op->env_state == fm_env_release && op->env_attenuation >= 0x380)) active = true;
        }
        if (active) chip->active_channels |= 1u << ch;
    }
    chip->modified_channels = 0;
    chip->prepare_count = 0;
}

[[gnu::always_inline]] inline void clock_envelope(FmOperator* op, uint32_t counter) {
    if (op->env_state == fm_env_attack && op->env_attenuation == 0) op->env_state = fm_env_decay;
    if (op->env_state == fm_env_decay && op->env_attenuation >= op->eg_sustain)
        op->env_state = fm_env_sustain;
    int rate = op->eg_rate[op->env_state < 6 ? op->env_state : 0] & 63;
    int shift = rate >> 2;
    uint32_t c = counter << shift;
    if (c & 0x7FF) return;
    int k = static_cast<int>((c >> (shift > 11 ? shift : 11)) & 7);
    int increment = static_cast<int>((fm_eg_increment_table[rate] >> (4 * k)) & 15);
    if (op->env_state == fm_env_attack) {
        if (rate < 62) {
            int att = op->env_attenuation;
            op->env_attenuation = static_cast<uint16_t>(att + ((~att * increment) >> 4));
        }
    } else {
        int att = op->env_attenuation + increment;
        op->env_attenuation = static_cast<uint16_t>(att >= 0x400 ? 0x3FF : att);
    }
}

// What the noise and the LFO read of the registers; nothing writes them within a block of
// samples.
struct NoiseLfoSettings {
    int noise_period;    // 31 - noise frequency
    bool lfo_reset;      // test register bit 1 holds the LFO at 0
    uint32_t lfo_step;   // LFO counter increment
    const uint16_t* wave; // the selected wave
    int32_t amd, pmd;
};

NoiseLfoSettings noise_lfo_settings(const FmChip* chip) {
    const uint8_t* r = chip->regs;
    NoiseLfoSettings n;
    n.noise_period = 31 - (r[reg_noise] & 0x1F);
    n.lfo_reset = r[reg_test] & 2;
    uint8_t lfrq = r[reg_lfrq];
    n.lfo_step = static_cast<uint32_t>((lfrq & 0x0F) | 0x10) << (lfrq >> 4);
    n.wave = chip->lfo_wave[r[reg_ctw] & 3];
    n.amd = r[reg_amd] & 0x7F;
    n.pmd = r[reg_pmd] & 0x7F;
    return n;
}

// The noise register's two shifts of one sample, its counter and its output bit.
[[gnu::always_inline]] inline void clock_noise(uint32_t& lfsr, uint8_t& counter, uint8_t& state,
                                               int period) {
    // Two shifts at once: the new low bits are the inverted sums of bits 16 and 13, then 15
    // and 12; the bit 17 each shift leaves is the old bit 16, then bit 15.
    uint32_t taps = lfsr ^ (lfsr >> 3);
    uint8_t heard[2] = {static_cast<uint8_t>((lfsr >> 16) & 1),
                        static_cast<uint8_t>((lfsr >> 15) & 1)};
    lfsr = (lfsr << 2) | (((taps >> 12) & 3) ^ 3);
    for (int i = 0; i < 2; ++i) {
        if (counter >= period) {
            counter = 0;
            state = heard[i];
        } else {
            counter += 1;
        }
    }
}

// Noise and LFO for one sample; returns the PM value.
[[gnu::always_inline]] inline int32_t clock_noise_and_lfo(FmChip* chip,
                                                          const NoiseLfoSettings& settings) {
    uint32_t lfsr = chip->noise_lfsr;
    uint8_t counter = chip->noise_counter, state = chip->noise_state;
    clock_noise(lfsr, counter, state, settings.noise_period);
    chip->noise_lfsr = lfsr;
    chip->noise_counter = counter;
    chip->noise_state = state;
    if (settings.lfo_reset)
        chip->lfo_counter = 0;
    else
        chip->lfo_counter += settings.lfo_step;
    uint32_t index = (chip->lfo_counter >> 22) & 0xFF;
    uint16_t n = (lfsr >> 17) & 0xFF;
    chip->lfo_wave[3][(index + 1) & 0xFF] = static_cast<uint16_t>(n * 0x101);
    uint16_t v = settings.wave[index];
    chip->lfo_am = static_cast<uint8_t>(((v & 0xFF) * settings.amd) >> 7);
    return (static_cast<int8_t>(v >> 8) * settings.pmd) >> 7;
}

// What one channel's output reads of the registers, gathered once per block of samples:
// nothing writes the registers within it.
struct ChannelSettings {
    FmOperator* op[4];   // M1, C1, M2, C2
    int32_t am_on[4];    // all ones where the operator takes the LFO's AM
    int32_t ams;         // 0-3
    int32_t pms;         // 0-7
    int32_t fb;          // 0-7
    uint8_t control;     // RL, FB, CON
    bool noise;          // channel 7 with noise on: C2 is the noise
    // The algorithm's inputs as masks: C1 from M1; M2 from M1, C1; C2 from M1, C1, M2; and
    // which of M1, C1, M2 are heard beside C2.
    int32_t c1_m1, m2_m1, m2_c1, c2_m1, c2_c1, c2_m2;
    uint16_t alg;
};

inline int32_t mask_if(bool b) { return b ? -1 : 0; }

void channel_settings(FmChip* chip, ChannelSettings settings[8]) {
    const uint8_t* r = chip->regs;
    for (int ch = 0; ch < 8; ++ch) {
        ChannelSettings& c = settings[ch];
        const FmChannel& channel = chip->channel[ch];
        for (int k = 0; k < 4; ++k) {
            c.op[k] = &chip->op[channel.slots[k] & 31];
            c.am_on[k] = mask_if(r[reg_amsen_d1r + c.op[k]->slot] & 0x80);
        }
        int number = static_cast<int>(channel.number & 7);
        c.ams = r[reg_pms_ams + number] & 3;
        c.pms = (r[reg_pms_ams + ch] >> 4) & 7;
        c.control = r[reg_rl_fb_con + number];
        c.fb = (c.control >> 3) & 7;
        c.noise = number == 7 && (r[reg_noise] & 0x80);
        c.alg = fm_algorithm_table[c.control & 7];
        // input_of codes: 1 op1, 2 op2, 3 op3, 5 op1 + op2, 6 op1 + op3, 7 op2 + op3.
        auto takes = [](int code, int which) {
            switch (code) {
            case 1: return which == 1;
            case 2: return which == 2;
            case 3: return which == 3;
            case 5: return which == 1 || which == 2;
            case 6: return which == 1 || which == 3;
            case 7: return which == 2 || which == 3;
            default: return false;
            }
        };
        int m2_code = (c.alg >> 1) & 7, c2_code = (c.alg >> 4) & 7;
        c.c1_m1 = mask_if(c.alg & 1);
        c.m2_m1 = mask_if(takes(m2_code, 1));
        c.m2_c1 = mask_if(takes(m2_code, 2));
        c.c2_m1 = mask_if(takes(c2_code, 1));
        c.c2_c1 = mask_if(takes(c2_code, 2));
        c.c2_m2 = mask_if(takes(c2_code, 3));
    }
}

[[gnu::always_inline]] inline int32_t operator_attenuation(const FmOperator* op, int32_t am) {
    int32_t att = op->env_attenuation + static_cast<int32_t>(op->total_level) + am;
    return att > 0x3FF ? 0x3FF : att;
}

[[gnu::always_inline]] inline int32_t operator_value(const FmOperator* op, int32_t p, int32_t am,
                                                     const uint16_t* sine, const uint16_t* exp) {
    if (op->env_attenuation > 0x380) return 0;
    int32_t att = operator_attenuation(op, am);
    uint16_t s = sine[p & 0x3FF];
    int32_t value = exp[(s & 0x7FFF) + (att << 2)];
    return (s & 0x8000) ? -value : value;
}

void write_register(FmChip* chip, uint8_t reg, uint8_t value) {
    switch (reg) {
    case reg_timer:
        fm_timer_control(chip, value);
        break;
    case reg_amd:
        chip->regs[(value & 0x80) ? reg_pmd : reg_amd] = value;
        break;
    case reg_pmd:
        break;
    case reg_kon: {
        chip->regs[reg] = value;
        const FmChannel& channel = chip->channel[value & 7];
        for (int k = 0; k < 4; ++k) {
            FmOperator* op = &chip->op[channel.slots[k] & 31];
            op->keyon_live = static_cast<uint8_t>((op->keyon_live & ~1) | ((value >> (3 + k)) & 1));
        }
        break;
    }
    case reg_ctw:
        chip->regs[reg] = value;
        if (chip->callbacks.port)
            chip->callbacks.port(chip->callbacks.user, static_cast<uint8_t>(value >> 6));
        break;
    default:
        chip->regs[reg] = value;
        break;
    }
}

} // namespace

// The DAC's floating-point format keeps nine significant bits below the sign.
int32_t fm_dac_round(int32_t v) {
    v = limit16(v);
    uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v - 1 : v);
    if (magnitude < 512) return v;
    int n = 32 - __builtin_clz(magnitude); // bit length, 10-15
    return v & ~((1 << (n - 9)) - 1);
}

void fm_init(FmChip* chip, const FmCallbacks* callbacks) {
    fm_sine_table(); // builds the tables once
    std::memset(chip, 0, sizeof(*chip));
    if (callbacks) chip->callbacks = *callbacks;
    for (int ch = 0; ch < 8; ++ch) {
        FmChannel& c = chip->channel[ch];
        c.number = static_cast<uint32_t>(ch);
        c.slots[0] = static_cast<uint8_t>(ch);
        c.slots[1] = static_cast<uint8_t>(ch + 16);
        c.slots[2] = static_cast<uint8_t>(ch + 8);
        c.slots[3] = static_cast<uint8_t>(ch + 24);
    }
    for (int s = 0; s < 32; ++s) {
        chip->op[s].channel = static_cast<uint32_t>(s & 7);
        chip->op[s].slot = static_cast<uint32_t>(s);
    }
    for (int i = 0; i < 256; ++i) {
        uint8_t am = static_cast<uint8_t>(255 - i);
        uint8_t pm = static_cast<uint8_t>(i);
        chip->lfo_wave[0][i] = static_cast<uint16_t>((pm << 8) | am);
        chip->lfo_wave[1][i] = i < 128 ? 0x7FFF : 0x8000;
        uint8_t tri = static_cast<uint8_t>((i < 128 ? ~i : i) * 2);
        uint8_t tri_pm = (i & 0x40) ? tri : static_cast<uint8_t>(~tri);
        chip->lfo_wave[2][i] = static_cast<uint16_t>((tri_pm << 8) | tri);
        chip->lfo_wave[3][i] = 0;
    }
    chip->noise_lfsr = 1;
    chip->irq_mask = 3;
    chip->active_channels = 0xFF;
    chip->modified_channels = 0xFF;
    fm_reset(chip);
}

void fm_reset(FmChip* chip) {
    chip->status = 0;
    if (chip->irq_state) {
        chip->irq_state = 0;
        if (chip->callbacks.irq) chip->callbacks.irq(chip->callbacks.user, 0);
    }
    std::memset(chip->regs, 0, sizeof(chip->regs));
    for (int ch = 0; ch < 8; ++ch) chip->regs[reg_rl_fb_con + ch] = 0xC0;
    fm_timer_control(chip, 0);
    for (FmChannel& c : chip->channel) c.feedback[0] = c.feedback[1] = c.feedback_in = 0;
    for (FmOperator& op : chip->op) {
        op.phase = 0;
        op.env_attenuation = 0x3FF;
        op.env_state = fm_env_release;
        op.key_state = 0;
        op.keyon_live = 0;
    }
    chip->modified_channels = 0xFF;
}

void fm_write(FmChip* chip, int port, uint8_t value) {
    if ((port & 1) == 0) {
        chip->address = value;
        return;
    }
    write_register(chip, chip->address, value);
    chip->modified_channels = 0xFF;
    if (chip->callbacks.busy_set) chip->callbacks.busy_set(chip->callbacks.user, 64);
}

uint8_t fm_read_status(FmChip* chip, int port) {
    if ((port & 1) == 0) return 0xFF;
    bool busy = chip->callbacks.busy_query && chip->callbacks.busy_query(chip->callbacks.user);
    return static_cast<uint8_t>((chip->status & 0x7F) | (busy ? 0x80 : 0));
}

void fm_timer_control(FmChip* chip, uint8_t value) {
    chip->regs[reg_timer] = value;
    chip->modified_channels = 0xFF;
    uint8_t reset = static_cast<uint8_t>(((value >> 4) & 3) | 0x80);
    chip->status &= static_cast<uint8_t>(~reset);
    set_irq_line(chip);
    if (value & 2) {
        if (!chip->timer_running[1]) {
            int32_t blocks = (256 - chip->regs[reg_clkb]) * 16 - (chip->total_clocks & 15);
            timer_set(chip, 1, blocks * 64);
            chip->timer_running[1] = 1;
        }
    } else {
        timer_set(chip, 1, -1);
        chip->timer_running[1] = 0;
    }
    if (value & 1) {
        if (!chip->timer_running[0]) {
            timer_set(chip, 0, timer_a_period(chip));
            chip->timer_running[0] = 1;
        }
    } else {
        timer_set(chip, 0, -1);
        chip->timer_running[0] = 0;
    }
}

void fm_timer_expired(FmChip* chip, int index) {
    uint8_t control = chip->regs[reg_timer];
    if (index == 0) {
        if (control & 4) {
            chip->status = static_cast<uint8_t>((chip->status | 1) & 0x7F);
            set_irq_line(chip);
        }
        if (control & 0x80) {
            for (FmOperator& op : chip->op) op.keyon_live |= 4;
            chip->modified_channels = 0xFF;
        }
        timer_set(chip, 0, timer_a_period(chip));
    } else if (index == 1) {
        if (control & 8) {
            chip->status = static_cast<uint8_t>((chip->status | 2) & 0x7F);
            set_irq_line(chip);
        }
        timer_set(chip, 1, timer_b_period(chip));
    }
}

namespace {

// Channels that are silent and stay so until the next preparation: out of the active set, and
// every operator released to full attenuation (its envelope can go nowhere) with a phase step
// that needs no LFO. For them a sample only moves the phases on.
uint32_t quiet_channels(const FmChip* chip) {
    uint32_t quiet = 0;
    for (int ch = 0; ch < 8; ++ch) {
        if (chip->active_channels & (1u << ch)) continue;
        bool still = true;
        for (int k = 0; k < 4 && still; ++k) {
            const FmOperator* op = &chip->op[chip->channel[ch].slots[k] & 31];
            still = op->env_state == fm_env_release && op->env_attenuation == 0x3FF &&
                    op->phase_step != 1;
        }
        if (still) quiet |= 1u << ch;
    }
    return quiet;
}

// A silent channel's samples only move its phases on by their fixed steps and pass its
// first operator's output along the feedback pair; `pending` such samples are applied at once.
void settle_quiet(FmChip* chip, uint32_t quiet, uint32_t& pending) {
    if (!pending) return;
    for (int ch = 0; ch < 8; ++ch) {
        if (!(quiet & (1u << ch))) continue;
        FmChannel& channel = chip->channel[ch];
        channel.feedback[0] = pending >= 2 ? channel.feedback_in : channel.feedback[1];
        channel.feedback[1] = channel.feedback_in;
        for (int k = 0; k < 4; ++k) {
            FmOperator* op = &chip->op[channel.slots[k] & 31];
            op->phase += op->phase_step * pending;
        }
    }
    pending = 0;
}

// Samples are made a run at a time: first what every channel shares (noise, LFO and the
// envelope clock) for each sample of the run, then each channel on its own over the whole run,
// its operators held in locals, adding into the run's sums; channels touch only their own
// operators, so the order of the work does not change a bit.
constexpr int run_length = 256;

struct SharedClock {
    int32_t pm[run_length];        // the LFO's PM value
    int32_t am[run_length];        // the LFO's AM value
    uint8_t noise[run_length];     // the noise output bit
    uint8_t tick[run_length];      // the envelopes are clocked
    uint32_t counter[run_length];  // the envelope counter then
};

// Moves the noise, the LFO and the envelope counter on by n samples.
void clock_shared(FmChip* chip, const NoiseLfoSettings& settings, SharedClock& clock, int n) {
    for (int i = 0; i < n; ++i) {
        chip->env_counter += 1;
        if ((chip->env_counter & 3) == 3) chip->env_counter += 1;
        clock.pm[i] = clock_noise_and_lfo(chip, settings);
        clock.am[i] = chip->lfo_am;
        clock.noise[i] = chip->noise_state;
        clock.tick[i] = (chip->env_counter & 3) == 0;
        clock.counter[i] = chip->env_counter >> 2;
    }
}

// The shared clock over n samples while every channel is silent: only the state moves on.
// The AM value each sample sets is read again after the last one; the noise wave's entries
// written meanwhile are never the one it reads.
void clock_shared_quiet(FmChip* chip, const NoiseLfoSettings& settings, int n) {
    uint32_t env = chip->env_counter, lfsr = chip->noise_lfsr, lfo = chip->lfo_counter;
    uint8_t counter = chip->noise_counter, state = chip->noise_state;
    uint16_t* noise_wave = chip->lfo_wave[3];
    uint32_t index = (lfo >> 22) & 0xFF;
    for (int i = 0; i < n; ++i) {
        env += 1;
        if ((env & 3) == 3) env += 1;
        clock_noise(lfsr, counter, state, settings.noise_period);
        lfo = settings.lfo_reset ? 0 : lfo + settings.lfo_step;
        index = (lfo >> 22) & 0xFF;
        noise_wave[(index + 1) & 0xFF] = static_cast<uint16_t>(((lfsr >> 17) & 0xFF) * 0x101);
    }
    chip->env_counter = env;
    chip->noise_lfsr = lfsr;
    chip->noise_counter = counter;
    chip->noise_state = state;
    chip->lfo_counter = lfo;
    if (n > 0)
        chip->lfo_am = static_cast<uint8_t>(((settings.wave[index] & 0xFF) * settings.amd) >> 7);
}

// One channel over n samples; `heard` when it is in the active set (its output is added to
// left and right), otherwise only its envelopes and phases move.
void run_channel(FmChip* chip, int ch, const ChannelSettings& c, bool heard,
                 const SharedClock& clock, int n, int32_t* left, int32_t* right,
                 const uint16_t* sine, const uint16_t* exp) {
    FmChannel& channel = chip->channel[ch];
    FmOperator o[4];
    for (int k = 0; k < 4; ++k) o[k] = *c.op[k];
    int32_t fb0 = channel.feedback[0], fb1 = channel.feedback[1], fb_in = channel.feedback_in;
    bool any_lfo_step = false;
    for (int k = 0; k < 4; ++k) any_lfo_step |= o[k].phase_step == 1;
    uint32_t shared_block_freq = o[0].block_freq;
    int dt2[4];
    for (int k = 0; k < 4; ++k) dt2[k] = chip->regs[reg_dt2_d2r + o[k].slot] >> 6;
    bool output = heard && (c.control & 0xC0);
    for (int i = 0; i < n; ++i) {
        fb0 = fb1;
        fb1 = fb_in;
        if (clock.tick[i]) {
            uint32_t counter = clock.counter[i];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) clock_envelope(&o[k], counter);
        }
        if (!any_lfo_step) {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) o[k].phase += o[k].phase_step;
        } else {
            // Operators that share the channel's block and frequency and a DT2 share the base.
            int32_t delta = pm_delta(c.pms, clock.pm[i]);
            int32_t shared_base[4];
            uint8_t have_base = 0;
            for (int k = 0; k < 4; ++k) {
                if (o[k].phase_step != 1) {
                    o[k].phase += o[k].phase_step;
                    continue;
                }
                int d = dt2[k];
                int32_t base;
                if (o[k].block_freq != shared_block_freq) {
                    base = base_from(o[k].block_freq, fm_dt2_table[d] + delta);
                } else {
                    if (!(have_base & (1 << d))) {
                        shared_base[d] = base_from(shared_block_freq, fm_dt2_table[d] + delta);
                        have_base |= static_cast<uint8_t>(1 << d);
                    }
                    base = shared_base[d];
                }
                o[k].phase += step_of(&o[k], base);
            }
        }
        if (!heard) continue;
        int32_t am = c.ams ? clock.am[i] << (c.ams - 1) : 0;
        int32_t mod = c.fb ? (fb0 + fb1) >> (10 - c.fb) : 0;
        int32_t op1 = operator_value(&o[0], static_cast<int32_t>(o[0].phase >> 10) + mod,
                                     am & c.am_on[0], sine, exp);
        fb_in = static_cast<int16_t>(op1);
        if (!output) continue;
        int32_t op2 = operator_value(
            &o[1], static_cast<int32_t>(o[1].phase >> 10) + ((op1 & c.c1_m1) >> 1),
            am & c.am_on[1], sine, exp);
        int32_t op3 = operator_value(
            &o[2],
            static_cast<int32_t>(o[2].phase >> 10) + (((op1 & c.m2_m1) + (op2 & c.m2_c1)) >> 1),
            am & c.am_on[2], sine, exp);
        int32_t op4;
        if (c.noise) {
            int32_t att = operator_attenuation(&o[3], am & c.am_on[3]);
            op4 = (att ^ 0x3FF) * 2;
            if (clock.noise[i] == 1) op4 = -op4;
        } else {
            op4 = operator_value(&o[3],
                                 static_cast<int32_t>(o[3].phase >> 10) +
                                     (((op1 & c.c2_m1) + (op2 & c.c2_c1) + (op3 & c.c2_m2)) >> 1),
                                 am & c.am_on[3], sine, exp);
        }
        int32_t sum = op4;
        if (c.alg & 0x080) sum = limit16(sum + op1);
        if (c.alg & 0x100) sum = limit16(sum + op2);
        if (c.alg & 0x200) sum = limit16(sum + op3);
        if (c.control & 0x40) left[i] += sum;
        if (c.control & 0x80) right[i] += sum;
    }
    for (int k = 0; k < 4; ++k) *c.op[k] = o[k];
    channel.feedback[0] = static_cast<int16_t>(fb0);
    channel.feedback[1] = static_cast<int16_t>(fb1);
    channel.feedback_in = static_cast<int16_t>(fb_in);
}

} // namespace

void fm_generate(FmChip* chip, int32_t out[2]) {
    int32_t sample[1][2];
    fm_generate_many(chip, sample, 1);
    out[0] = sample[0][0];
    out[1] = sample[0][1];
}

void fm_generate_many(FmChip* chip, int32_t (*out)[2], int count) {
    if (count <= 0) return;
    uint32_t quiet = chip->modified_channels ? 0 : quiet_channels(chip), pending = 0;
    NoiseLfoSettings settings = noise_lfo_settings(chip);
    const uint16_t* sine = fm_sine_table();
    const uint16_t* exp = fm_level_table();
    ChannelSettings channels[8];
    channel_settings(chip, channels);
    SharedClock clock;
    int32_t left[run_length], right[run_length];
    for (int i = 0; i < count;) {
        // A run starts at a sample and ends before the next preparation (the first sample
        // after 4,096 without one) or at the run length.
        if (chip->modified_channels != 0 || chip->prepare_count++ >= 4096) {
            settle_quiet(chip, quiet, pending); // with the steps they had
            prepare(chip);
            quiet = quiet_channels(chip);
        }
        int n = std::min({count - i, run_length, static_cast<int>(4097 - chip->prepare_count)});
        chip->prepare_count += static_cast<uint32_t>(n - 1);
        chip->total_clocks = static_cast<uint8_t>(chip->total_clocks + n);
        pending += static_cast<uint32_t>(n);
        if (quiet == 0xFF) { // every channel silent: only the shared clock moves on
            clock_shared_quiet(chip, settings, n);
            std::memset(out + i, 0, static_cast<size_t>(n) * sizeof *out);
            i += n;
            continue;
        }
        clock_shared(chip, settings, clock, n);
        std::fill(left, left + n, 0);
        std::fill(right, right + n, 0);
        for (uint32_t live = ~quiet & 0xFF; live; live &= live - 1) {
            int ch = __builtin_ctz(live);
            run_channel(chip, ch, channels[ch], (chip->active_channels >> ch) & 1, clock, n, left,
                        right, sine, exp);
        }
        for (int k = 0; k < n; ++k) {
            bool sound = left[k] | right[k];
            out[i + k][0] = sound ? fm_dac_round(left[k]) : 0;
            out[i + k][1] = sound ? fm_dac_round(right[k]) : 0;
        }
        i += n;
    }
    settle_quiet(chip, quiet, pending);
}
