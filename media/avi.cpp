// The lossless AVI: the 240x320 portrait picture as 24-bit rows, bottom row first, at 58 frames
// per second, and the board's stereo sound at 55,937 Hz, with an index at the end. The file is
// finished before it would pass its size limit, so no 32-bit size or offset wraps.
//
// The recording goes into a new temporary beside the output (media/output_file.h), which
// replaces the output once the recording is complete. Every write is checked; the first that
// fails ends the recording with its reason, and the file is finished as far as it goes: what
// the failed write left of a chunk is cut off, the index follows when it fits, and the header
// is rewritten with the counts. Such a file takes the output's name only when nothing stood
// there; otherwise it is kept beside it, and the message says where.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "media/output_file.h"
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

// The first failed write ends the recording: its reason is said once, and nothing more is
// written but the finish.
static void avi_fail(int why) {
    Recorder& r = recorder;
    if (r.avi_failed) return;
    r.avi_failed = 1;
    fprintf(stderr, "vorlane: cannot write the AVI recording: %s\n", strerror(why));
}

// Writes all of `parts` at `offset`; false with errno when a write failed.
static bool write_parts(int fd, iovec* parts, int count, uint64_t offset) {
    while (count > 0) {
        ssize_t n = pwritev(fd, parts, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        offset += uint64_t(n);
        size_t done = size_t(n);
        while (count > 0 && done >= parts->iov_len) done -= parts->iov_len, parts++, count--;
        if (count > 0) {
            parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + done;
            parts->iov_len -= done;
        }
    }
    return true;
}

// Writes `size` bytes at `offset`; false with errno when that failed.
static bool write_at(int fd, const uint8_t* data, size_t size, uint64_t offset) {
    iovec part = {const_cast<uint8_t*>(data), size};
    return write_parts(fd, &part, 1, offset);
}

// Appends a chunk's head and data after what was written so far; false when that failed, and
// from the first failure on.
static bool avi_put(const uint8_t* head, const void* data, uint32_t size) {
    Recorder& r = recorder;
    if (r.avi_failed) return false;
    iovec parts[2] = {{const_cast<uint8_t*>(head), 8}, {const_cast<void*>(data), size}};
    if (!write_parts(r.avi_file, parts, 2, r.position)) {
        avi_fail(errno);
        return false;
    }
    r.position += 8u + size;
    return true;
}

// Writes the 326 header bytes at the start of the file, in place: no new room is needed, so
// this also works after a failed write. The has-index flag is set only when `indexed`.
static bool avi_write_header(uint32_t riff_size, uint32_t movi_size, bool indexed) {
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
    put32(h + 44, indexed ? 16 : 0);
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
    return write_at(recorder.avi_file, h, sizeof h, 0);
}

static bool avi_add_index_entry(const char* id, uint32_t offset, uint32_t size) {
    Recorder& r = recorder;
    if (r.index_count == r.index_capacity) {
        uint32_t capacity = r.index_capacity ? r.index_capacity * 2 : 1024;
        AviIndexEntry* grown = (AviIndexEntry*)realloc(r.index, sizeof(AviIndexEntry) * capacity);
        if (!grown) {
            avi_fail(ENOMEM);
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
    Recorder& r = recorder;
    uint8_t head[8];
    put4(head, id);
    put32(head + 4, size);
    uint32_t offset = uint32_t(r.position - r.movi_base);
    if (!avi_put(head, data, size) || !avi_add_index_entry(id, offset, size)) return false;
    r.whole_end = r.position;
    return true;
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

// Drops the temporary of a recording that did not start.
static void avi_drop() {
    Recorder& r = recorder;
    remove_temporary(r.avi_file, r.avi_temp_path);
    close(r.avi_file);
    r.avi_file = -1;
    free(r.pixels);
    r.pixels = nullptr;
}

int avi_start(const char* path, uint64_t size_limit, char* error, size_t error_size) {
    Recorder& r = recorder;
    size_t length = strlen(path);
    char reason[300];
    if (length >= sizeof r.avi_path) {
        say_reason(error, error_size, "cannot create AVI: the path is too long");
        return 0;
    }
    if (output_refusal(path, reason, sizeof reason)) {
        say_reason(error, error_size, "cannot create AVI: %s", reason);
        return 0;
    }
    r.avi_file = create_temporary(path, ".avi", 0666, r.avi_temp_path, sizeof r.avi_temp_path);
    if (r.avi_file < 0) {
        int why = errno;
        char folder[1024];
        folder_of(path, folder, sizeof folder);
        say_reason(error, error_size, "cannot create AVI in %s: %s", folder, strerror(why));
        return 0;
    }
    memcpy(r.avi_path, path, length + 1);
    r.pixels = (uint8_t*)malloc(avi_frame_bytes);
    if (!r.pixels) {
        avi_drop();
        return 0;
    }
    r.audio_frames = r.video_frames = 0;
    r.audio_pending = 0;
    r.index_count = 0;
    r.avi_failed = 0;
    r.avi_limit = size_limit;
    if (!avi_write_header(0, 0, true)) {
        int why = errno;
        avi_drop();
        say_reason(error, error_size, "cannot write AVI: %s", strerror(why));
        return 0;
    }
    r.position = r.whole_end = avi_header_bytes;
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

// Cuts the file back to `end`, which takes no new room. Should that fail, bytes are left past
// the sizes the header gives, where no reader looks.
static void avi_cut(uint64_t end) {
    if (ftruncate(recorder.avi_file, off_t(end)) != 0) return;
}

// Writes the index chunk at `at`, the end of the last whole chunk; false with errno.
static bool avi_write_index(uint64_t at) {
    Recorder& r = recorder;
    uint8_t block[16 * 256];
    put4(block, "idx1");
    put32(block + 4, 16u * r.index_count);
    if (!write_at(r.avi_file, block, 8, at)) return false;
    at += 8;
    for (uint32_t i = 0; i < r.index_count;) {
        uint32_t n = 0;
        for (; n < 256 && i < r.index_count; n++, i++) {
            uint8_t* e = block + 16 * n;
            memcpy(e, r.index[i].id, 4);
            put32(e + 4, 16);
            put32(e + 8, r.index[i].offset);
            put32(e + 12, r.index[i].size);
        }
        if (!write_at(r.avi_file, block, 16 * n, at)) return false;
        at += 16 * n;
    }
    return true;
}

int avi_stop() {
    Recorder& r = recorder;
    avi_flush_audio(); // pairs that no longer fit are dropped; the file stays whole
    // After a failed write the file ends with the last whole chunk: what the write left of its
    // chunk goes (which takes no new room), and the index follows when it fits.
    uint64_t end = r.whole_end;
    if (r.avi_failed) avi_cut(end);
    uint64_t size = end + 8 + 16ull * r.index_count;
    bool indexed = avi_write_index(end);
    if (!indexed) {
        avi_fail(errno);
        avi_cut(end);
        size = end;
    }
    if (!avi_write_header(uint32_t(size - 8), uint32_t(end - r.movi_base), indexed))
        avi_fail(errno);
    // A whole recording replaces what stood at the output; one finished as far as it went
    // takes only a free name, else it stays beside the output.
    bool whole = !r.avi_failed;
    char reason[1300];
    bool refused = false;
    const char* fault = put_recording_in_place(r.avi_file, r.avi_temp_path, r.avi_path, whole,
                                               reason, sizeof reason, refused);
    bool taken = fault && errno == EEXIST; // something stood at the output
    bool named = names_open_file(r.avi_file, r.avi_temp_path);
    close(r.avi_file); // its data reached the disk before the rename
    r.avi_file = -1;
    if (refused) // the host named why
        fprintf(stderr, named ? "vorlane: the AVI recording is kept in %s\n"
                              : "vorlane: the AVI recording's file %s is gone; nothing was kept\n",
                r.avi_temp_path);
    else if (!whole && !fault)
        fprintf(stderr, "vorlane: the AVI recording ended early; its %u frames are in %s\n",
                r.video_frames, r.avi_path);
    else if (!whole && taken && named)
        fprintf(stderr,
                "vorlane: the AVI recording ended early; %s is left as it was, and the %u "
                "frames recorded are kept in %s\n",
                r.avi_path, r.video_frames, r.avi_temp_path);
    else if (fault && named)
        fprintf(stderr, "vorlane: cannot put the AVI recording at %s (%s); it is kept in %s\n",
                r.avi_path, fault, r.avi_temp_path);
    else if (fault)
        fprintf(stderr, "vorlane: cannot put the AVI recording at %s (%s); nothing was kept\n",
                r.avi_path, fault);
    free(r.pixels);
    r.pixels = nullptr;
    free(r.index);
    r.index = nullptr;
    r.index_count = r.index_capacity = 0;
    r.audio_pending = 0;
    return whole && !fault ? 1 : 0;
}
