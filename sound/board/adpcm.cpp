// The ADPCM chip: phrase table, voice start and stop commands, and the 4-bit decoder.
#include <cmath>
#include <cstring>

#include "sound/board/adpcm.h"

// Turns command bytes into playing voices and mixes them one nibble at a time. A start takes two
// bytes: the first, with bit 7 set, waits in pending_phrase, and the next, whatever its value,
// picks voices and volume. A lone byte with bit 7 clear stops voices. Phrase lookup and decoding
// both read through rom_byte, so a bank change also moves voices already playing.
const int8_t adpcm_step_adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
// Divided by 32 when mixed, so entry 2 (16) is half level. From entry 9 the gain is 0, yet the
// voice still runs and reports as playing.
const uint8_t adpcm_volume_table[16] = {32, 22, 16, 11, 8, 6, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0};

const int32_t (*adpcm_diff_table())[16] {
    static const struct Table {
        int32_t d[adpcm_step_count][16];
    } table = [] {
        Table t{};
        for (int i = 0; i < adpcm_step_count; ++i) {
            int32_t s = static_cast<int32_t>(std::floor(16.0 * std::pow(1.1, i)));
            for (int n = 0; n < 16; ++n) {
                // Each term truncates separately. At step 0, s is 16: code 7 gives 2 + 4 + 8 + 16
                // = 30, code 15 gives -30.
                int32_t m = s / 8 + ((n & 1) ? s / 4 : 0) + ((n & 2) ? s / 2 : 0) +
                            ((n & 4) ? s : 0);
                t.d[i][n] = (n & 8) ? -m : m;
            }
        }
        return t;
    }();
    return table.d;
}

namespace {

uint8_t rom_byte(const AdpcmChip* chip, uint32_t address) {
    if (!chip->sample_rom || chip->rom_size == 0) return 0;
    return chip->sample_rom[((address & 0x3FFFF) + chip->bank_offset) % chip->rom_size];
}

uint32_t rom_address(const AdpcmChip* chip, uint32_t at) {
    return ((static_cast<uint32_t>(rom_byte(chip, at)) << 16) |
            (static_cast<uint32_t>(rom_byte(chip, at + 1)) << 8) | rom_byte(chip, at + 2)) &
           0x3FFFF;
}

void start_voices(AdpcmChip* chip, uint32_t phrase, uint8_t command) {
    uint32_t entry = phrase * 8;
    for (int k = 0; k < 4; ++k) {
        AdpcmVoice& v = chip->voice[k];
        if (!(command & (0x10 << k)) || v.playing) continue;
        uint32_t start = rom_address(chip, entry);
        uint32_t end = rom_address(chip, entry + 3);
        // With no ROM both addresses read as 0, so nothing starts.
        if (start >= end) continue;
        v.playing = 1;
        v.start = start;
        v.position = 0;
        // The end byte is included: 0x400 to 0x4FF gives 0xFF * 2 + 2 = 512 nibbles, 256 bytes.
        v.length = (end - start) * 2 + 2;
        v.signal = 0;
        v.step = 0;
        v.gain = adpcm_volume_table[command & 15];
    }
}

} // namespace

void adpcm_init(AdpcmChip* chip, const uint8_t* rom, uint64_t size) {
    adpcm_diff_table();
    std::memset(chip, 0, sizeof(*chip));
    chip->sample_rom = rom;
    chip->rom_size = size;
    // After the memset a 0 here would mean phrase 0 is waiting.
    chip->pending_phrase = -1;
}

void adpcm_stop_all(AdpcmChip* chip) {
    for (AdpcmVoice& v : chip->voice) v.playing = 0;
}

void adpcm_set_bank(AdpcmChip* chip, uint32_t bank) { chip->bank_offset = (bank & 1) << 18; }

void adpcm_write_command(AdpcmChip* chip, uint8_t value) {
    if (chip->pending_phrase >= 0) {
        start_voices(chip, static_cast<uint32_t>(chip->pending_phrase) & 0x7F, value);
        chip->pending_phrase = -1;
        return;
    }
    if (value & 0x80) {
        chip->pending_phrase = value & 0x7F;
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (value & (0x08 << k)) chip->voice[k].playing = 0;
}

uint8_t adpcm_status(const AdpcmChip* chip) {
    uint8_t status = 0xF0;
    for (int k = 0; k < 4; ++k)
        if (chip->voice[k].playing) status |= static_cast<uint8_t>(1 << k);
    return status;
}

double adpcm_next_sample(AdpcmChip* chip) {
    const int32_t(*diff)[16] = adpcm_diff_table();
    double sum = 0.0;
    for (AdpcmVoice& v : chip->voice) {
        if (!v.playing) continue;
        uint8_t byte = rom_byte(chip, v.start + v.position / 2);
        int code = (v.position & 1) ? (byte & 15) : (byte >> 4);
        int32_t step = v.step < 0 ? 0 : (v.step > 48 ? 48 : v.step);
        int32_t signal = v.signal + diff[step][code];
        v.signal = signal < -2048 ? -2048 : (signal > 2047 ? 2047 : signal);
        // Adjusted after the lookup, so a code's size affects only the next code's step.
        step += adpcm_step_adjust[code & 7];
        v.step = step < 0 ? 0 : (step > 48 ? 48 : step);
        sum += v.gain / 32.0 * v.signal / 2048.0;
        v.position += 1;
        if (v.position >= v.length) v.playing = 0;
    }
    return sum;
}
