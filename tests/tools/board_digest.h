// The digests the tools print of the board: a 64-bit digest of a byte stream, and the one of
// what the game wrote to the video chips. Shared by replay_digest and routine_digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/m68k.h"

// A 64-bit digest of a byte stream fed in whole 8-byte words (the lengths digested here are
// all multiples of 8): each word is spread through a multiply and a rotation, so that any
// change of a word changes the digest.
struct Digest {
    uint64_t value = 0x9E3779B97F4A7C15ull;
    void add_word(uint64_t w) {
        value ^= w * 0xC2B2AE3D27D4EB4Full;
        value = (value << 31 | value >> 33) * 0x9E3779B185EBCA87ull + 0x165667B19E3779F9ull;
    }
    void add(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i + 8 <= size; i += 8) {
            uint64_t w;
            memcpy(&w, p + i, 8);
            add_word(w);
        }
        uint64_t tail = 0;
        memcpy(&tail, p + (size & ~size_t(7)), size & 7);
        add_word(tail ^ uint64_t(size) << 56);
    }
    void add_text(const char* text) { add(text, strlen(text)); }
};

// What the game wrote to the video chips: the tilemaps, the scroll RAMs, the control words,
// the sprite lists as written and as latched, and the palette RAM. The picture shows only
// what the set's palette colours, this also what it leaves black.
inline uint64_t video_memory_digest() {
    const BoardState& b = board_state;
    Digest d;
    d.add(b.text_tilemap, sizeof b.text_tilemap);
    d.add(b.layer2_tilemap, sizeof b.layer2_tilemap);
    d.add(b.layer3_tilemap, sizeof b.layer3_tilemap);
    d.add(b.layer4_tilemap, sizeof b.layer4_tilemap);
    d.add(b.text_scroll_ram, sizeof b.text_scroll_ram);
    d.add(b.layer2_scroll_ram, sizeof b.layer2_scroll_ram);
    d.add(b.layer3_scroll_ram, sizeof b.layer3_scroll_ram);
    d.add(b.layer4_scroll_ram, sizeof b.layer4_scroll_ram);
    d.add(b.video_ctrl_a, sizeof b.video_ctrl_a);
    d.add(b.video_ctrl_b, sizeof b.video_ctrl_b);
    d.add(b.sprite_list_a, sizeof b.sprite_list_a);
    d.add(b.sprite_list_b, sizeof b.sprite_list_b);
    d.add(b.sprite_latched_a, sizeof b.sprite_latched_a);
    d.add(b.sprite_latched_b, sizeof b.sprite_latched_b);
    d.add(b.palette_ram, sizeof b.palette_ram);
    d.add_word(b.priority_ctrl);
    return d.value;
}
