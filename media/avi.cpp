// The lossless AVI: the 240x320 portrait picture as 24-bit rows, bottom row first, at 58 frames
// per second, and the board's stereo sound at 55,937 Hz, with an index at the end. Every write,
// seek and close is checked; the file is finished before it would pass its size limit, so no
// 32-bit size or offset wraps.
#include <cstdlib>
#include <cstring>

#include "media/recorder.h"

static void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
static void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
static void put4(uint8_t* p, const char* s) { memcpy(p, s, 4); }

static bool avi_put(const void* data, size_t n) {
    if (recorder.avi_failed) return false;
    if (fwrite(data, 1, n, recorder.file) != n) {
        recorder.avi_failed = 1;
        return false;
    }
    recorder.position += n;
    return true;
}

static bool avi_write_header(uint32_t riff_size, uint32_t movi_size) {
    uint8_t h[avi_header_bytes] = {};
    const Recorder& r = recorder;
    put4(h + 0, "RIFF");
    put32(h + 4, riff_size);
    put4(h + 8, "AVI ");
    put4(h + 12, "LIST");
    put32(h + 16, 294);
    put4(h + 20, "hdrl");
    put4(h + 24, "avih");
    put32(h + 28, 56);
    put32(h + 32, 17241);
    put32(h + 36, avi_frame_bytes * 58);
    put32(h + 44, 16);
    put32(h + 48, r.video_frames);
    put32(h + 56, 2);
    put32(h + 60, avi_frame_bytes);
    put32(h + 64, avi_width);
    put32(h + 68, avi_height);
    put4(h + 88, "LIST");
    put32(h + 92, 116);
    put4(h + 96, "strl");
    put4(h + 100, "strh");
    put32(h + 104, 56);
    put4(h + 108, "vids");
    put4(h + 112, "DIB ");
    put32(h + 128, 1);
    put32(h + 132, 58);
    put32(h + 140, r.video_frames);
    put32(h + 144, avi_frame_bytes);
    put16(h + 160, avi_width);
    put16(h + 162, avi_height);
    put4(h + 164, "strf");
    put32(h + 168, 40);
    put32(h + 172, 40);
    put32(h + 176, avi_width);
    put32(h + 180, avi_height);
    put16(h + 184, 1);
    put16(h + 186, 24);
    put32(h + 192, avi_frame_bytes);
    put4(h + 212, "LIST");
    put32(h + 216, 94);
    put4(h + 220, "strl");
    put4(h + 224, "strh");
    put32(h + 228, 56);
    put4(h + 232, "auds");
    put32(h + 252, 1);
    put32(h + 256, 55937);
    put32(h + 264, r.audio_frames);
    put32(h + 268, 55937 * 4);
    put32(h + 276, 4);
    put4(h + 288, "strf");
    put32(h + 292, 18);
    put16(h + 296, 1);
    put16(h + 298, 2);
    put32(h + 300, 55937);
    put32(h + 304, 55937 * 4);
    put16(h + 308, 4);
    put16(h + 310, 16);
    put4(h + 314, "LIST");
    put32(h + 318, movi_size);
    put4(h + 322, "movi");
    if (recorder.avi_failed) return false;
    if (fseek(recorder.file, 0, SEEK_SET) != 0) {
        recorder.avi_failed = 1;
        return false;
    }
    uint64_t end = recorder.position;
    recorder.position = 0;
    bool ok = avi_put(h, sizeof h);
    if (end > recorder.position) {
        recorder.position = end;
        if (ok && fseek(recorder.file, 0, SEEK_END) != 0) recorder.avi_failed = 1;
    }
    return ok && !recorder.avi_failed;
}

static bool avi_add_index_entry(const char* id, uint32_t offset, uint32_t size) {
    Recorder& r = recorder;
    if (r.index_count == r.index_capacity) {
        uint32_t capacity = r.index_capacity ? r.index_capacity * 2 : 1024;
        AviIndexEntry* grown = (AviIndexEntry*)realloc(r.index, sizeof(AviIndexEntry) * capacity);
        if (!grown) {
            r.avi_failed = 1;
            return false;
        }
        r.index = grown;
        r.index_capacity = capacity;
    }
    AviIndexEntry& e = r.index[r.index_count++];
    memcpy(e.id, id, 4);
    e.offset = offset;
    e.size = size;
    return true;
}

// Whether a chunk of `data_bytes` fits with the index that must follow it.
static bool avi_room_for(uint32_t data_bytes) {
    uint64_t end = recorder.position + 8 + data_bytes + 8 + 16ull * (recorder.index_count + 2);
    return end <= recorder.avi_limit;
}

static bool avi_chunk(const char* id, const void* data, uint32_t size) {
    uint8_t head[8];
    put4(head, id);
    put32(head + 4, size);
    uint32_t offset = uint32_t(recorder.position - recorder.movi_base);
    if (!avi_put(head, 8) || !avi_put(data, size)) return false;
    return avi_add_index_entry(id, offset, size);
}

// Writes the pending pairs as one chunk; false when that failed or the file is full.
static bool avi_flush_audio() {
    Recorder& r = recorder;
    if (r.audio_pending == 0) return !r.avi_failed;
    uint32_t bytes = 4u * uint32_t(r.audio_pending);
    if (!avi_room_for(bytes)) return false;
    if (!avi_chunk("01wb", r.audio_buffer, bytes)) return false;
    r.audio_frames += uint32_t(r.audio_pending);
    r.audio_pending = 0;
    return true;
}

int avi_start(const char* path, uint64_t size_limit, char* error, size_t error_size) {
    Recorder& r = recorder;
    r.file = fopen(path, "wbe");
    if (!r.file) {
        if (error && error_size) snprintf(error, error_size, "cannot create AVI");
        return 0;
    }
    r.pixels = (uint8_t*)malloc(avi_frame_bytes);
    if (!r.pixels) {
        fclose(r.file);
        r.file = nullptr;
        return 0;
    }
    r.audio_frames = r.video_frames = 0;
    r.audio_pending = 0;
    r.index_count = 0;
    r.position = 0;
    r.avi_failed = 0;
    r.avi_limit = size_limit;
    if (!avi_write_header(0, 0)) {
        fclose(r.file);
        r.file = nullptr;
        free(r.pixels);
        r.pixels = nullptr;
        remove(path);
        if (error && error_size) snprintf(error, error_size, "cannot write AVI");
        return 0;
    }
    r.movi_base = uint32_t(r.position - 4);
    r.composing = 0;
    r.active = 1;
    return 1;
}

// The file has reached its size limit: finish it and end the recording.
static int avi_full() {
    fprintf(stderr, "vorlane: the AVI recording reached its size limit and was finished\n");
    recorder.active = 0;
    return avi_stop();
}

int avi_write_frame(const uint32_t* portrait) {
    Recorder& r = recorder;
    if (r.avi_failed) return 0;
    if (!avi_flush_audio()) return r.avi_failed ? 0 : avi_full();
    if (!avi_room_for(avi_frame_bytes)) return avi_full();
    uint8_t* out = r.pixels;
    for (int y = avi_height - 1; y >= 0; y--) {
        const uint32_t* row = portrait + (size_t)y * avi_width;
        for (int x = 0; x < avi_width; x++) {
            uint32_t p = row[x];
            *out++ = uint8_t(p);
            *out++ = uint8_t(p >> 8);
            *out++ = uint8_t(p >> 16);
        }
    }
    if (!avi_chunk("00dc", r.pixels, avi_frame_bytes)) return 0;
    r.video_frames += 1;
    return 1;
}

void avi_push_audio(int16_t left, int16_t right) {
    Recorder& r = recorder;
    if (r.audio_pending >= avi_audio_capacity) return; // the file is full: the pair is lost
    r.audio_buffer[r.audio_pending * 2] = left;
    r.audio_buffer[r.audio_pending * 2 + 1] = right;
    r.audio_pending += 1;
    if (r.audio_pending == avi_audio_capacity) avi_flush_audio();
}

int avi_stop() {
    Recorder& r = recorder;
    avi_flush_audio(); // pairs that no longer fit are dropped; the file stays whole
    uint64_t index_position = r.position;
    uint8_t head[8];
    put4(head, "idx1");
    put32(head + 4, 16u * r.index_count);
    avi_put(head, 8);
    for (uint32_t i = 0; i < r.index_count && !r.avi_failed; i++) {
        uint8_t e[16];
        memcpy(e, r.index[i].id, 4);
        put32(e + 4, 16);
        put32(e + 8, r.index[i].offset);
        put32(e + 12, r.index[i].size);
        avi_put(e, 16);
    }
    uint64_t size = r.position;
    avi_write_header(uint32_t(size - 8), uint32_t(index_position - r.movi_base));
    if (fclose(r.file) != 0) r.avi_failed = 1;
    r.file = nullptr;
    free(r.pixels);
    r.pixels = nullptr;
    free(r.index);
    r.index = nullptr;
    r.index_count = r.index_capacity = 0;
    r.audio_pending = 0;
    return r.avi_failed ? 0 : 1;
}
