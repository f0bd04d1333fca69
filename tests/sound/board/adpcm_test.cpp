// The ADPCM chip: phrase starts and stops, lengths, banks, volumes and the decoder, checked
// against sox's decoder of the same 4-bit stream.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sound/sound_support.h"
#include "tests/support/required_tools.h"
#include "tests/support/temp_folder.h"

namespace {

class AdpcmTest : public testing::Test {
  protected:
    void init() { adpcm_init(&chip, rom.bytes.data(), rom.bytes.size()); }
    // Plays phrase `n` on the voices of `mask` (bits 0-3) at volume index `volume`.
    void start(int n, uint8_t mask, uint8_t volume) {
        adpcm_write_command(&chip, static_cast<uint8_t>(0x80 | n));
        adpcm_write_command(&chip, static_cast<uint8_t>((mask << 4) | volume));
    }
    // The voice-0 signal of each of `n` samples, at volume index 0.
    std::vector<int32_t> signals(size_t n) {
        std::vector<int32_t> out;
        for (size_t i = 0; i < n; ++i) {
            double v = adpcm_next_sample(&chip);
            out.push_back(static_cast<int32_t>(v * 2048.0));
        }
        return out;
    }
    SampleRom rom;
    AdpcmChip chip{};
};

// A pseudo-random stream of the codes 0, 4, 8 and 12 that wanders but turns back before the
// upper limit; with `sink` set it leans downwards and runs into the lower limit.
std::vector<uint8_t> even_quarter_stream(size_t bytes, uint32_t seed, bool sink) {
    const int32_t(*diff)[16] = adpcm_diff_table();
    int32_t signal = 0, step = 0;
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < bytes * 2; ++i) {
        seed = seed * 1103515245u + 12345u;
        uint32_t r = (seed >> 16) & 0xFF;
        uint8_t code = (r & 1) ? 4 : 0;                 // big or small step
        bool down = sink ? (r & 0x0E) != 0 : (r & 2) != 0;
        if (signal + diff[step][code] >= 2047) down = true; // turn back before the top
        if (!sink && signal - diff[step][code] <= -2048) down = false;
        if (down) code |= 8;
        signal += diff[step][code];
        signal = signal < -2048 ? -2048 : (signal > 2047 ? 2047 : signal);
        step += adpcm_step_adjust[code & 7];
        step = step < 0 ? 0 : (step > 48 ? 48 : step);
        codes.push_back(code);
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>((codes[2 * i] << 4) | codes[2 * i + 1]));
    return out;
}

// sox's decoding of a 4-bit ADPCM (vox) stream as 16-bit samples.
std::vector<int16_t> sox_decode(const std::vector<uint8_t>& stream, std::string& error) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        error = "sox is not installed: run scripts/setup.sh (it installs the sox package)";
        return {};
    }
    TempFolder tmp; // both files go with it, also when sox fails
    if (tmp.path.empty()) {
        error = "no temporary folder";
        return {};
    }
    std::string in = tmp / "peer.vox";
    std::string out = tmp / "peer.raw";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    std::string command =
        "sox -V1 -t vox -r 8000 -c 1 '" + in + "' -t raw -e signed -b 16 -L '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        error = "sox failed: " + command;
        return {};
    }
    std::ifstream f(out, std::ios::binary);
    std::vector<int16_t> samples;
    unsigned char b[2];
    while (f.read(reinterpret_cast<char*>(b), 2))
        samples.push_back(static_cast<int16_t>(b[0] | (b[1] << 8)));
    return samples;
}

// sox limits its decoder in 16-bit units (32,767) where the chip limits its 12-bit signal at
// 2,047 (32,752), so the streams stay below the upper limit; the lower limits agree.
TEST_F(AdpcmTest, DecoderAgreesWithSoxOnEvenQuarterCodes) {
    SKIP_WITHOUT_PROGRAMS("sox");
    struct Case {
        uint32_t seed;
        bool sink;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = even_quarter_stream(3000, c.seed, c.sink);
        rom = SampleRom{};
        rom.phrase(0, 0, 0x100, 0x100 + static_cast<uint32_t>(stream.size()) - 1)
            .fill(0, 0x100, stream);
        init();
        start(0, 1, 0);
        std::string error;
        std::vector<int16_t> peer = sox_decode(stream, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(peer.size(), stream.size() * 2);
        std::vector<int32_t> ours = signals(peer.size());
        EXPECT_EQ(chip.voice[0].playing, 0u);
        ASSERT_LT(*std::max_element(ours.begin(), ours.end()), 2047) << "seed " << c.seed;
        if (c.sink) {
            EXPECT_EQ(*std::min_element(ours.begin(), ours.end()), -2048);
        }
        for (size_t i = 0; i < peer.size(); ++i)
            ASSERT_EQ(ours[i] * 16, peer[i]) << "sample " << i << " seed " << c.seed;
    }
}

TEST_F(AdpcmTest, MissingPeerDecoderIsReportedClearly) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    std::string error;
    std::vector<int16_t> peer = sox_decode({0x00}, error);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(peer.empty());
    EXPECT_NE(error.find("sox is not installed"), std::string::npos) << error;
}

TEST_F(AdpcmTest, OddCodesFollowTheStepArithmetic) {
    // Step sizes 16, 34 (step 8), 73 (step 16), 66 (step 15), 60 (step 14), 55 (step 13).
    struct Code {
        uint8_t code;
        int32_t signal;
        int32_t step;
    };
    const Code sequence[] = {
        {0x7, 30, 8},     // 2 + 4 + 8 + 16
        {0xF, -33, 16},   // -(4 + 8 + 17 + 34)
        {0x1, -6, 15},    // 9 + 18
        {0xB, -63, 14},   // -(8 + 16 + 33)
        {0x2, -26, 13},   // 7 + 30
        {0x6, 62, 19},    // 6 + 27 + 55
    };
    rom.phrase(0, 3, 0x200, 0x202).fill(0, 0x200, {0x7F, 0x1B, 0x26});
    init();
    start(3, 1, 0);
    for (const Code& c : sequence) {
        adpcm_next_sample(&chip);
        EXPECT_EQ(chip.voice[0].signal, c.signal) << int(c.code);
        EXPECT_EQ(chip.voice[0].step, c.step) << int(c.code);
    }
}

TEST_F(AdpcmTest, PhraseLengthsAndEmptyPhrases) {
    struct Case {
        uint32_t start, end;
        uint32_t codes; // played before the voice stops
    };
    const Case cases[] = {{0x400, 0x400, 0}, {0x400, 0x3FF, 0}, {0x400, 0x401, 4},
                          {0x400, 0x40F, 32}, {0x3FFF0, 0x3FFFF, 32}};
    for (const Case& c : cases) {
        rom = SampleRom{};
        rom.phrase(0, 5, c.start, c.end);
        init();
        start(5, 1, 0);
        uint32_t played = 0;
        while (chip.voice[0].playing && played < 1000) {
            adpcm_next_sample(&chip);
            ++played;
        }
        EXPECT_EQ(played, c.codes) << std::hex << c.start << "-" << c.end;
        EXPECT_EQ(chip.pending_phrase, -1);
    }
}

TEST_F(AdpcmTest, StartsStopsAndStatus) {
    rom.phrase(0, 1, 0x100, 0x1FF).phrase(0, 2, 0x300, 0x3FF);
    init();
    EXPECT_EQ(adpcm_status(&chip), 0xF0);
    start(1, 0x1, 0);
    adpcm_next_sample(&chip);
    start(2, 0x3, 2); // voice 0 plays on; voice 1 starts
    EXPECT_EQ(chip.voice[0].start, 0x100u);
    EXPECT_EQ(chip.voice[0].position, 1u);
    EXPECT_EQ(chip.voice[0].gain, 32);
    EXPECT_EQ(chip.voice[1].start, 0x300u);
    EXPECT_EQ(chip.voice[1].gain, 16);
    EXPECT_EQ(adpcm_status(&chip), 0xF3);
    start(2, 0xC, 8);
    EXPECT_EQ(adpcm_status(&chip), 0xFF);
    adpcm_write_command(&chip, 0x28); // stop voices 0 and 2
    EXPECT_EQ(adpcm_status(&chip), 0xFA);
    adpcm_write_command(&chip, 0x50);
    EXPECT_EQ(adpcm_status(&chip), 0xF0);
    // A phrase byte before the board reset pairs with the first command after it.
    adpcm_write_command(&chip, 0x81);
    adpcm_stop_all(&chip);
    EXPECT_EQ(chip.pending_phrase, 1);
    adpcm_write_command(&chip, 0x10);
    EXPECT_EQ(adpcm_status(&chip), 0xF1);
}

TEST_F(AdpcmTest, VolumeSteps) {
    const uint8_t gains[16] = {32, 22, 16, 11, 8, 6, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t volume = 0; volume < 16; ++volume) {
        rom = SampleRom{};
        rom.phrase(0, 0, 0x10, 0x20).fill(0, 0x10, {0x70});
        init();
        start(0, 1, volume);
        double v = adpcm_next_sample(&chip);
        EXPECT_EQ(v, gains[volume] / 32.0 * 30 / 2048.0) << int(volume);
        EXPECT_EQ(chip.voice[0].playing, 1u); // silent volumes still run
    }
}

TEST_F(AdpcmTest, BankSwitchMovesAPlayingVoice) {
    rom.phrase(0, 0, 0x100, 0x1FF).fill(0, 0x100, {0x44, 0x44}).fill(1, 0x100, {0xCC, 0xCC});
    init();
    start(0, 1, 0);
    adpcm_next_sample(&chip);
    adpcm_next_sample(&chip);
    EXPECT_EQ(chip.voice[0].signal, 18 + 21);
    adpcm_set_bank(&chip, 3);
    EXPECT_EQ(chip.bank_offset, 0x40000u);
    adpcm_next_sample(&chip); // code 12 from the other bank at step 4: -(2 + 23)
    EXPECT_EQ(chip.voice[0].signal, 39 - 25);
    // Without a phrase table in bank 1, a start there finds nothing to play.
    start(0, 2, 0);
    EXPECT_EQ(chip.voice[1].playing, 0u);
}

TEST_F(AdpcmTest, SignalAndStepSaturate) {
    std::vector<uint8_t> up(200, 0x77), down(200, 0xFF);
    rom.phrase(0, 0, 0x1000, 0x1000 + 199).fill(0, 0x1000, up);
    rom.phrase(0, 1, 0x2000, 0x2000 + 199).fill(0, 0x2000, down);
    init();
    start(0, 1, 0);
    std::vector<int32_t> s = signals(400);
    EXPECT_EQ(s.back(), 2047);
    EXPECT_EQ(chip.voice[0].step, 48);
    start(1, 1, 0);
    s = signals(400);
    EXPECT_EQ(s.back(), -2048);
    const int32_t(*diff)[16] = adpcm_diff_table();
    EXPECT_EQ(diff[0][0], 2);
    EXPECT_EQ(diff[48][7], 1552 / 8 + 1552 / 4 + 1552 / 2 + 1552);
    EXPECT_EQ(diff[48][15], -diff[48][7]);
}

TEST_F(AdpcmTest, NoRomReadsZero) {
    adpcm_init(&chip, nullptr, sound_sample_rom_size);
    start(0, 1, 0);
    EXPECT_EQ(adpcm_status(&chip), 0xF0);
    EXPECT_EQ(adpcm_next_sample(&chip), 0.0);
}

} // namespace
