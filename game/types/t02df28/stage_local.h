// The small stage objects (the gun carrier, the video-mode object, the escort and strafer):
// their shared fields and the byte-list animation step of the group.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/field_steps.h"

namespace stage_objects {

constexpr uint32_t sprite_base = 0x32; // word: added to each list byte
constexpr uint32_t anim_timer = 0x34;  // word: countdown of the animation step
constexpr uint32_t anim_index = 0x36;  // word: byte index into the list
constexpr uint32_t gun_flags = 0x4F;   // byte: bit 0 gun mode, bit 1 list 1 has run out

// One member of the byte-list animation family: its list (zero-terminated bytes), the list
// it goes on with once the first has run out (0: it restarts the first) and its reload.
struct ByteAnimation {
    uint32_t list, second_list;
    field_steps::Imm16 reload;
};
// carrier.cpp: the frame of a step whose countdown ran out (sprite_code := base + byte).
void anim_byte_frame(M68kRegs& r, const ByteAnimation& a);
// One step, the countdown reloaded with the member's own immediate; true when it showed a new
// frame.
template <const ByteAnimation& a>
bool anim_byte_step(M68kRegs& r) {
    if (!field_steps::count_wrapped(r.a[0], anim_timer)) return false;
    field_steps::put16(r.a[0], anim_timer, a.reload);
    anim_byte_frame(r, a);
    return true;
}
// A shot from record 0x25C0, else 0x3FC0: the new slot in a1, or 0 when both pools are full.
[[nodiscard]] uint32_t spawn_shot(M68kRegs& r);

} // namespace stage_objects

// The animation steps of the group's three types, each with its own list and reload.
void object_02E7C0_anim_fire_step(M68kRegs& r);
void video_mode_object_anim_step(M68kRegs& r);
void object_02EB1A_anim_step(M68kRegs& r);
