// Steps shared by the frames of the title, the credit screen and the intro scenes.
#pragma once

#include "game/objects/runners.h"
#include "game/playfield/playfield.h"

namespace attract_steps {

// The end of a screen frame: jsr animate_palette_glow, run_object_group_0, sort_draw_order and
// build_sprite_lists.
inline void scene_objects_frame() {
    charge_jsr_abs_l();
    animate_palette_glow();
    M68kRegs regs{};
    charge_jsr_abs_l();
    run_object_group_0(regs);
    charge_jsr_abs_l();
    sort_draw_order();
    charge_jsr_abs_l();
    build_sprite_lists();
}

} // namespace attract_steps
