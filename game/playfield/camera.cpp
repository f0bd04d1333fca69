// The camera: requests applied within caps, holds and limits, the whole position published and
// the per-frame steps computed.
#include "game/routine.h"
#include "game/core/core.h"
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

// One horizontal side: step by the request (capped), refused when the camera from before the
// update is already beyond the side's limit.
void move_x(uint32_t hold, uint32_t request, uint32_t cap, uint32_t limit, bool left) {
    cycle_charge_plain(16); // tst.w hold
    if (bne_s(ram_read16(hold) != 0)) return;
    uint32_t fallback = ram_read32(camera::camera_x);
    cycle_charge_plain(20); // move.l camera_x,d2
    uint32_t step = ram_read32(request);
    cycle_charge_plain(20); // move.l request,d0
    uint32_t capped = ram_read32(cap);
    cycle_charge_plain(20); // move.l cap,d1
    cycle_charge_plain(6);  // cmp.l d1,d0
    if (!bmi_s(rt::cmp_l(step, capped))) { // bmi.s
        step = capped;
        cycle_charge_plain(4); // move.l d1,d0
    }
    uint32_t sx = ram_read32(camera::scroll_x);
    sx = left ? sx - step : sx + step;
    ram_write32(camera::scroll_x, sx);
    cycle_charge_plain(28); // add.l d0,scroll_x (sub.l d0,scroll_x to the left)
    int16_t camera = int16_t(ram_read16(camera::camera_x));
    int16_t bound = int16_t(ram_read16(limit));
    cycle_charge_plain(32); // move.w camera_x,d0; cmp.w limit,d0
    // Kept within the limit: bge.s to the left, ble.s to the right.
    bool kept = left ? bge_s(camera >= bound) : ble_s(camera <= bound);
    if (!kept) {
        ram_write32(camera::scroll_x, fallback);
        cycle_charge_plain(20); // move.l d2,scroll_x
    }
}

} // namespace

void update_camera() {
    cycle_charge_plain(16); // tst.w shake_step
    if (!beq_s(ram_read16(core::shake_step) == 0)) {
        ram_write32(camera::scroll_request, 0);
        ram_write32(camera::scroll_request_right, 0);
        ram_write32(camera::scroll_request_left, 0);
        // clr.l scroll_request; clr.l scroll_request_right; clr.l scroll_request_left
        cycle_charge_plain(28 + 28 + 28);
    }
    ram_write32(camera::camera_prev_x, ram_read32(camera::camera_x));
    ram_write32(camera::camera_prev_y, ram_read32(camera::camera_y));
    // move.l camera_x,camera_prev_x; move.l camera_y,camera_prev_y
    cycle_charge_plain(36 + 36);

    uint32_t d = ram_read32(camera::scroll_request_right) - ram_read32(camera::scroll_request_left);
    cycle_charge_plain(20 + 22); // move.l right,d0; sub.l left,d0
    if (!beq_s(d == 0)) {
        if (bmi_s(rt::tst_l(d))) // bmi.s
            move_x(camera::scroll_hold_left, camera::scroll_request_left,
                   camera::scroll_step_limits + 4, camera::scroll_limit_left, true);
        else
            move_x(camera::scroll_hold_right, camera::scroll_request_right,
                   camera::scroll_step_limits, camera::scroll_limit_right, false);
    }

    cycle_charge_plain(16); // tst.w scroll_hold_y
    if (!bne_s(ram_read16(camera::scroll_hold_y) != 0)) {
        uint32_t fallback = ram_read32(camera::camera_y);
        cycle_charge_plain(20); // move.l camera_y,d2
        uint32_t step = ram_read32(camera::scroll_request);
        cycle_charge_plain(20); // move.l scroll_request,d0
        uint32_t capped = ram_read32(camera::scroll_step_limits + 8);
        cycle_charge_plain(20 + 6); // move.l step_limit_y,d1; cmp.l d1,d0
        if (!bmi_s(rt::cmp_l(step, capped))) { // bmi.s
            step = capped;
            cycle_charge_plain(4); // move.l d1,d0
        }
        uint32_t sy = ram_read32(camera::scroll_y) + step;
        ram_write32(camera::scroll_y, sy);
        cycle_charge_plain(28); // add.l d0,scroll_y
        if (!bpl_s(rt::tst_l(sy))) { // bpl.s
            ram_write32(camera::scroll_y, 0);
            cycle_charge_plain(28); // clr.l scroll_y
        }
        int16_t camera = int16_t(ram_read16(camera::camera_y));
        int16_t bound = int16_t(ram_read16(camera::scroll_limit_y));
        cycle_charge_plain(16 + 16); // move.w camera_y,d0; cmp.w scroll_limit_y,d0
        if (!beq_s(!(bound < camera))) {
            ram_write32(camera::scroll_y, fallback);
            cycle_charge_plain(20); // move.l d2,scroll_y
        }
    }

    uint16_t wx = playfield_steps::whole(ram_read32(camera::scroll_x));
    uint16_t wy = playfield_steps::whole(ram_read32(camera::scroll_y));
    ram_write16(camera::camera_step_x, uint16_t(wx - ram_read16(camera::camera_step_base_x)));
    ram_write16(camera::camera_step_y, uint16_t(wy - ram_read16(camera::camera_step_base_y)));
    // move.w scroll_x,d0; sub.w camera_step_base_x,d0; move.w d0,camera_step_x (and the same
    // for y)
    cycle_charge_plain(2 * (16 + 16 + 16));
    ram_write16(camera::camera_x, wx);
    ram_write16(camera::camera_step_base_x, wx);
    ram_write16(camera::camera_y, wy);
    ram_write16(camera::camera_step_base_y, wy);
    // move.w scroll_x,d0; move.w d0,camera_x; move.w d0,camera_step_base_x (and the same for y)
    cycle_charge_plain(2 * (16 + 16 + 16));
    ram_write32(camera::scroll_request_right, 0);
    ram_write32(camera::scroll_request_left, 0);
    ram_write32(camera::scroll_request, 0);
    // clr.l scroll_request_right; clr.l scroll_request_left; clr.l scroll_request
    cycle_charge_plain(28 + 28 + 28);
    cycle_charge_plain(16 + 16); // move.w camera_y,d0; cmp.w reach,d0
    if (!beq_s(!(rt::lt_w(ram_read16(camera::camera_y_reach), wy)))) {
        ram_write16(camera::camera_y_reach, wy);
        cycle_charge_plain(16); // move.w d0,camera_y_reach
    }
    cycle_charge_return();
}
