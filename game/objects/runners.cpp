// The object group runners: each walks its run of the object table once, calls the handler of
// every live slot through the handler table and then the group's post steps.
#include "game/objects/runners.h"
#include "game/routine.h"

using namespace runner;
#include "game/types/t05e384/t05e384.h"
#include "game/playfield/playfield.h"

namespace {

using PostStep = void (*)(uint32_t a0);

struct GroupWalk {
    uint32_t first;
    rt::Imm32 last; // the count less one, the moveq #count,d7 of the walk
    bool follow_camera; // group 0 with group0_follows_camera set
    const PostStep* posts;
    uint32_t post_count;
};

// The walk of one group. Registers carry over from handler to handler; the runner keeps its
// own copy of the count so that no handler can change the walk.
void walk_group(const GroupWalk& g, M68kRegs& regs, bool with_return = true) {
    uint32_t& a0 = regs.a[object_register];
    uint32_t& d7 = regs.d[runner_count_register];
    a0 = g.first;
    cycle_charge_fixed(12, 8); // lea first_slot,a0
    d7 = g.last.value;
    cycle_charge_plain(4); // moveq #count,d7
    for (;;) {
        uint16_t kept = uint16_t(d7);
        cycle_charge_plain(8); // move.w d7,-(sp): the count kept
        uint16_t id = object_read16(a0, slot::handler_id);
        d7 = (d7 & 0xFFFF0000u) | id;
        cycle_charge_plain(8); // move.w (a0),d7
        if (!beq_s(id == 0)) {
            cycle_charge_plain(8); // lea object_handler_table(pc),a1
            uint32_t entry = (object_handler_table + uint32_t(int32_t(int16_t(id)))) & 0xFFFFFF;
            uint32_t handler = bus_read32(entry);
            cycle_charge_plain(18 + 16); // movea.l 0(a1,d7.w),a1; jsr (a1)
            call_object_handler(handler, regs);
            if (g.follow_camera) {
                d7 = ram_read32(group0_camera_dy);
                cycle_charge_plain(20); // move.l group0_camera_dy,d7
                object_write32(a0, slot::y, object_read32(a0, slot::y) + d7);
                cycle_charge_plain(24); // add.l d7,$C(a0)
            }
            for (uint32_t i = 0; i < g.post_count; ++i) {
                charge_bsr_w();
                g.posts[i](a0);
            }
        }
        a0 += object_slot_size;
        cycle_charge_plain(16); // adda.l #$60,a0
        d7 = (d7 & 0xFFFF0000u) | kept;
        cycle_charge_plain(8); // move.w (sp)+,d7: the count back
        if (!charge_dbcc(d7)) break;
    }
    if (with_return) cycle_charge_return();
}

const PostStep posts_cull[] = {cull_offscreen_object};
const PostStep posts_pull_cull[] = {pull_object_to_point, cull_offscreen_object};
const PostStep posts_group6[] = {cull_and_hide_offscreen_axis};
const PostStep posts_group7[] = {cull_and_hide_offscreen};
const PostStep posts_group8[] = {group8_probe_step, pull_group8_object_to_point,
                                 cull_offscreen_object_always};
const PostStep posts_group9[] = {cull_offscreen_object_always};

template <int group, size_t N>
constexpr GroupWalk walk(const PostStep (&posts)[N], bool follow = false) {
    constexpr rt::Imm32 last = object_groups[group].count - 1;
    static_assert(last.moveq);
    return {object_groups[group].first, last, follow, posts, N};
}

} // namespace

// Group 0, shifted by the camera's vertical movement while group0_follows_camera is set.
void run_object_group_0(M68kRegs& regs) {
    uint16_t follows = ram_read16(group0_follows_camera);
    cycle_charge_plain(16); // tst.w group0_follows_camera
    bool follow = bne_s(follows != 0);
    if (follow) {
        uint32_t& d7 = regs.d[runner_count_register];
        d7 = ram_read32(camera::camera_y);
        cycle_charge_plain(20); // move.l camera_y,d7
        d7 -= ram_read32(group0_camera_y_prev);
        // sub.l group0_camera_y_prev,d7: its last two cycles follow the bus cycle
        cycle_charge_fixed(22, 20);
        ram_write32(group0_camera_dy, d7);
        cycle_charge_plain(20); // move.l d7,group0_camera_dy
        ram_write32(group0_camera_dy_sum, ram_read32(group0_camera_dy_sum) + d7);
        cycle_charge_plain(28); // add.l d7,group0_camera_dy_sum
        ram_write32(group0_camera_y_prev, ram_read32(camera::camera_y));
        cycle_charge_plain(36); // move.l camera_y,group0_camera_y_prev
    }
    walk_group(walk<0>(posts_cull, follow), regs);
}

void run_object_group_2(M68kRegs& regs) { walk_group(walk<2>(posts_cull), regs); }

void run_object_group_4(M68kRegs& regs) {
    ram_write32(group0_camera_dy_last_sum, ram_read32(group0_camera_dy_sum));
    cycle_charge_plain(36); // move.l group0_camera_dy_sum,group0_camera_dy_last_sum
    ram_write32(group0_camera_dy_sum, 0);
    cycle_charge_plain(28); // clr.l group0_camera_dy_sum
    walk_group(walk<4>(posts_pull_cull), regs);
}

void run_object_group_5(M68kRegs& regs) { walk_group(walk<5>(posts_pull_cull), regs); }
void run_object_group_6(M68kRegs& regs) { walk_group(walk<6>(posts_group6), regs); }
void run_object_group_7(M68kRegs& regs) { walk_group(walk<7>(posts_group7), regs); }
void run_object_group_8(M68kRegs& regs) { walk_group(walk<8>(posts_group8), regs); }
void run_object_group_9(M68kRegs& regs) { walk_group(walk<9>(posts_group9), regs); }
void run_object_group_10(M68kRegs& regs) { walk_group(walk<10>(posts_cull), regs); }

// Group 3, then group 1, with one return at the end.
void run_object_groups_3_and_1(M68kRegs& regs) {
    walk_group(walk<3>(posts_cull), regs, false);
    walk_group(walk<1>(posts_cull), regs);
}

void run_object_groups(M68kRegs& regs) {
    charge_bsr_w();
    run_object_group_6(regs);
    charge_bsr_w();
    run_object_group_4(regs);
    charge_bsr_w();
    run_object_group_2(regs);
    charge_bsr_w();
    run_object_group_5(regs);
    charge_bsr_w();
    run_object_group_9(regs);
    charge_bsr_w();
    run_object_group_7(regs);
    charge_bsr_w();
    run_object_group_8(regs);
    charge_bra();
    update_fixed_objects(regs); // its return ends this routine
}

// The three fixed slots, each run by its own routine whenever its handler_id is non-zero.
void update_fixed_objects(M68kRegs& regs) {
    static void (*const routines[fixed_slot_count])(uint32_t) = {
        player_marker_1_update, // 0x062D70
        player_marker_2_update, // 0x062DB8
        player_marker_3_update, // 0x062E00
    };
    uint32_t& a0 = regs.a[object_register];
    for (uint32_t i = 0; i < fixed_slot_count; ++i) {
        a0 = fixed_slots + i * object_slot_size;
        cycle_charge_fixed(12, 8); // lea fixed_slot,a0
        uint16_t id = ram_read16(a0);
        cycle_charge_plain(8); // tst.w (a0)
        if (beq_s(id == 0)) continue;
        charge_jsr_abs_l();
        routines[i](a0);
    }
    cycle_charge_return();
}
