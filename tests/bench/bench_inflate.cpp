// inflate_raw against zlib's inflate on the same 1 MB members. Goal: within 1.5x
// of zlib. BM_InflateRatio reports the ratio (ours / zlib, by time) as a counter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "romset/inflate.h"
#include "tests/support/synthetic_set.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The decoders must yield exactly this many bytes: 0x100000 = 1,048,576. Both the output buffers
// and the length checks depend on it, so data of another length would fail every run.
constexpr size_t member_size = 0x100000;

// Packs the data as a raw deflate stream: window bits of -15 mean a 32 KB window with no zlib
// header or checksum trailer, and theirs() has to pass the same value to read it. deflateBound
// sizes the buffer for the worst case, so a single Z_FINISH call completes the stream, and the
// buffer is then cut to the bytes written.
Bytes zlib_raw_deflate(const Bytes& data, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Kind 0: a synthetic ROM image (mostly literals); kind 1: text-like data with many matches.
const Bytes& member_data(int kind) {
    // Each kind is built on its first request, an empty vector meaning not built yet. The returned
    // references stay good for the whole run.
    static Bytes data[2];
    if (data[kind].empty()) {
        if (kind == 0) {
            std::array<std::vector<uint8_t>, 22> images;
            synthetic_images(SyntheticSetOptions{}, images);
            data[0] = images[13]; // 1 MB
        } else {
            static const char* words[] = {"coin ", "credit ", "stage ",   "boss ",     "turret ",
                                          "ball ", "homing ", "segment ", "\x01\x02 ", "\n"};
            uint32_t x = 12345;
            // The fixed seed gives the same text on every run. Bits 16 and up pick the word, since
            // the low bits of such a generator repeat quickly; about one word in five is followed
            // by an arbitrary byte, which breaks up the matches.
            while (data[1].size() < member_size) {
                x = x * 1103515245u + 12345u;
                const char* w = words[(x >> 16) % 10];
                data[1].insert(data[1].end(), w, w + strlen(w));
                if ((x >> 8) % 5 == 0) data[1].push_back(uint8_t(x >> 24));
            }
            // The last word may run past the end, so the text is cut to the exact size.
            data[1].resize(member_size);
        }
    }
    return data[kind];
}

const Bytes& member_stream(int kind) {
    static Bytes streams[2];
    if (streams[kind].empty()) streams[kind] = zlib_raw_deflate(member_data(kind), 6);
    return streams[kind];
}

int ours(const Bytes& stream, Bytes& out) {
    return inflate_raw(stream.data(), stream.size(), out.data(), out.size());
}

// Set-up and teardown of the zlib state are part of each call and so of its time. Anything but a
// finished stream gives -1, which can never equal the expected length.
int theirs(const Bytes& stream, Bytes& out) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc = inflate(&z, Z_FINISH);
    int n = rc == Z_STREAM_END ? int(z.total_out) : -1;
    inflateEnd(&z);
    return n;
}

// The stream and the buffer are made before the loop, so generating and packing stay out of the
// time. The loop checks only the length; the bytes are compared once afterwards, on what the last
// pass left in the buffer.
void run(benchmark::State& state, int (*decode)(const Bytes&, Bytes&)) {
    int kind = int(state.range(0));
    const Bytes& stream = member_stream(kind);
    Bytes out(member_size);
    for (auto _ : state) {
        int n = decode(stream, out);
        if (n != int(member_size)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != member_data(kind)) state.SkipWithError("output differs");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(member_size));
}

void BM_InflateRaw(benchmark::State& state) {
    run(state, ours);
}
void BM_ZlibInflate(benchmark::State& state) {
    run(state, theirs);
}
BENCHMARK(BM_InflateRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both decoders, alternately, on the same stream: the ratio of their best times.
void BM_InflateRatio(benchmark::State& state) {
    int kind = int(state.range(0));
    const Bytes& stream = member_stream(kind);
    Bytes out(member_size);
    // Starts above any real time, so the first pass always replaces it.
    double best_ours = 1e30, best_zlib = 1e30;
    for (auto _ : state) {
        // Pass 0 is ours, pass 1 zlib. Taking turns lets a change in machine speed touch both, and
        // keeping the minimum drops passes that were interrupted.
        for (int pass = 0; pass < 2; ++pass) {
            auto t0 = std::chrono::steady_clock::now();
            int n = pass ? theirs(stream, out) : ours(stream, out);
            auto t1 = std::chrono::steady_clock::now();
            if (n != int(member_size)) state.SkipWithError("inflate failed");
            double s = std::chrono::duration<double>(t1 - t0).count();
            double& best = pass ? best_zlib : best_ours;
            if (s < best) best = s;
        }
    }
    // With best times of 3 ms and 2 ms the ratio is 1.5, and the speeds are 1 / 0.003 = 333 and 1
    // / 0.002 = 500, as each pass decodes 1 MB.
    state.counters["ratio"] = best_ours / best_zlib;
    state.counters["ours_MBps"] = 1.0 / best_ours;
    state.counters["zlib_MBps"] = 1.0 / best_zlib;
}
BENCHMARK(BM_InflateRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
