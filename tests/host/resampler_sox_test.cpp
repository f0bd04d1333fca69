// The resampler against an independent one: sox converts the same board-rate tones to 48 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/resampler.h"
#include "tests/host/program_support.h"
#include "tests/support/required_tools.h"

// Synthesises one second of stereo tones, writes them as raw samples for an external sox process
// and reads its conversion back. The same samples then go through the resampler in pushes and
// pulls of small blocks. The two outputs are compared at equal indices, with no search for an
// offset, so a delay between them would count as error.
extern char** environ;

namespace {

// Sox's exit status, or -1 when it could not be started or did not exit by itself.
int run_sox(const std::string& in, const std::string& out) {
    // Raw files carry no header, so rate, encoding, width and channels are spelled out for both
    // input and output.
    std::vector<std::string> args = {"sox", "-t", "raw", "-r", "55937", "-e", "signed", "-b", "16",
                                     "-c", "2", in, "-t", "raw", "-r", "48000", "-e", "signed",
                                     "-b", "16", "-c", "2", out, "rate", "-v"};
    // These pointers refer into the strings of args, which must stay alive and unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty vector, which the size check in the test catches; an
// odd last byte is dropped.
std::vector<int16_t> read_samples(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

} // namespace

TEST(ResamplerAgainstSox, TonesAgreeWithinAFewSteps) {
    struct Tone {
        double left_hz, right_hz, amplitude;
    } tones[] = {{440, 1000, 12000}, {5000, 9000, 9000}, {15000, 12000, 6000}, {300, 15000, 8000}};
    const int count = 55937; // one second
    std::vector<int16_t> input(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        double t = i / 55937.0, l = 0, r = 0;
        // The quartered amplitudes add up to at most 8750 per channel, so the sum fits 16 bits
        // without clipping.
        for (const Tone& tone : tones) {
            l += tone.amplitude / 4 * std::sin(2 * M_PI * tone.left_hz * t);
            r += tone.amplitude / 4 * std::sin(2 * M_PI * tone.right_hz * t + 0.3);
        }
        input[2 * i] = int16_t(std::lround(l));
        input[2 * i + 1] = int16_t(std::lround(r));
    }
    SKIP_WITHOUT_PROGRAMS("sox");
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    {
        // The inner scope closes the stream, so all samples are written out before sox reads the
        // file.
        std::ofstream f(dir + "/in.raw", std::ios::binary);
        f.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size() * 2));
    }
    ASSERT_EQ(run_sox(dir + "/in.raw", dir + "/out.raw"), 0) << "sox failed on the tones";
    std::vector<int16_t> peer = read_samples(dir + "/out.raw");
    ASSERT_GT(peer.size(), 2u * 47000);

    auto s = std::make_unique<ResamplerState>();
    resampler_init(*s, board_sample_rate, 48000);
    std::vector<int16_t> ours;
    int16_t out[8192 * 2];
    // 55937 frames make 58 blocks of 964 and a last one of 25.
    for (int i = 0; i < count; i += 964) {
        for (int k = i; k < count && k < i + 964; ++k)
            resampler_push(*s, input[2 * k], input[2 * k + 1]);
        int32_t n = resampler_process(*s, 55937.0 / 48000.0, 1.0f, out, 8192);
        ours.insert(ours.end(), out, out + 2 * n);
    }
    // Away from both ends (the kernel's reach and sox's own run-out), sample by sample.
    size_t frames = std::min(ours.size(), peer.size()) / 2;
    int worst = 0;
    double sum_square = 0;
    size_t compared = 0;
    // Adding 200 to i, rather than subtracting it from the unsigned frames, avoids a wrap on short
    // output.
    for (size_t i = 200; i + 200 < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            int d = std::abs(int(ours[2 * i + c]) - int(peer[2 * i + c]));
            worst = std::max(worst, d);
            sum_square += double(d) * d;
            ++compared;
        }
    // Both channels are counted, so this needs over 47000 compared frames and keeps the division
    // below from zero.
    ASSERT_GT(compared, 2u * 47000);
    RecordProperty("worst_difference", worst);
    EXPECT_LE(worst, 4);
    EXPECT_LT(std::sqrt(sum_square / compared), 1.5);
}
