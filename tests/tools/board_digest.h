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
// the sprite lists as written and as latched, and the palette RAM (the arrays of the board
// record, by their offsets and sizes, each a multiple of 8 bytes), and the priority word. The
// picture shows only what the set's palette colours, these also what it leaves black.
struct BoardArray {
    size_t offset, size;
};
#define VORLANE_BOARD_ARRAY(name) BoardArray{offsetof(BoardState, name), sizeof BoardState::name}
inline constexpr BoardArray video_memory_arrays[] = {
    VORLANE_BOARD_ARRAY(text_tilemap),      VORLANE_BOARD_ARRAY(layer2_tilemap),
    VORLANE_BOARD_ARRAY(layer3_tilemap),    VORLANE_BOARD_ARRAY(layer4_tilemap),
    VORLANE_BOARD_ARRAY(text_scroll_ram),   VORLANE_BOARD_ARRAY(layer2_scroll_ram),
    VORLANE_BOARD_ARRAY(layer3_scroll_ram), VORLANE_BOARD_ARRAY(layer4_scroll_ram),
    VORLANE_BOARD_ARRAY(video_ctrl_a),      VORLANE_BOARD_ARRAY(video_ctrl_b),
    VORLANE_BOARD_ARRAY(sprite_list_a),     VORLANE_BOARD_ARRAY(sprite_list_b),
    VORLANE_BOARD_ARRAY(sprite_latched_a),  VORLANE_BOARD_ARRAY(sprite_latched_b),
    VORLANE_BOARD_ARRAY(palette_ram),
};
#undef VORLANE_BOARD_ARRAY

inline const uint8_t* board_array(const BoardState& b, const BoardArray& array) {
    return reinterpret_cast<const uint8_t*>(&b) + array.offset;
}

inline uint64_t video_memory_digest() {
    Digest d;
    for (const BoardArray& array : video_memory_arrays)
        d.add(board_array(board_state, array), array.size);
    d.add_word(board_state.priority_ctrl);
    return d.value;
}
