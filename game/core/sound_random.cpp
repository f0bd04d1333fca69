// Sound requests, the pseudo-random word and the skip test of the intro scenes.
#include "game/core/core.h"
#include "game/core/local.h"

using namespace core;
using namespace rt;

void request_sound(uint32_t& d0, uint32_t& a0, uint32_t& x) {
    charge(4); // nop (three steps without effect)
    charge(4); // nop
    charge(4); // nop
    uint16_t active = ram_read16(game_active);
    charge(16); // tst.w game_active
    if (!bne_w(active != 0)) {
        uint8_t switches = ram_read8(dip_high_inverted);
        charge(20); // btst #7,dip_high_inverted
        if (beq_w(rt::btst_flag(switches & 0x80))) return cycle_charge_return();
    }
    uint16_t mute = ram_read16(sound_mute);
    charge(16); // tst.w sound_mute
    if (bne_w(mute != 0)) return cycle_charge_return();
    a0 = sound_command_table;
    cycle_charge_fixed(8, 4); // lea $B80.w,a0
    charge(4); // nop (a step without effect)
    uint16_t id = uint16_t(d0);
    x = id >> 15;
    uint16_t doubled = uint16_t(id << 1);
    d0 = (d0 & 0xFFFF0000u) | doubled;
    cycle_charge_fixed(8, 4); // asl.w #1,d0
    // The index is the signed word of the doubled id.
    uint32_t entry = (a0 + uint32_t(int32_t(int16_t(doubled)))) & 0xFFFFFF;
    uint16_t command = read16(entry);
    d0 = (d0 & 0xFFFF0000u) | command;
    cycle_charge_fixed(14, 10); // move.w 0(a0,d0.w),d0
    if (beq_w(command == 0)) return cycle_charge_return();
    bus_write16(sound_command_port, command);
    charge(16); // move.w d0,sound_command_port
    cycle_charge_return();
}

void request_sound(uint32_t& d0) {
    uint32_t a0 = 0, x = 0;
    request_sound(d0, a0, x);
}

void random_step(uint32_t& d0, uint32_t& x) {
    uint16_t seed = ram_read16(random_seed);
    d0 = (d0 & 0xFFFF0000u) | seed;
    charge(16); // move.w random_seed,d0
    uint32_t sum = uint32_t(seed) + 0x9E29;
    x = sum >> 16;
    d0 = (d0 & 0xFFFF0000u) | (sum & 0xFFFF);
    cycle_charge_fixed(8, 4); // addi.w #$9E29,d0
    ram_write16(random_seed, uint16_t(sum));
    charge(16); // move.w d0,random_seed
    cycle_charge_return();
}

void random_step(uint32_t& d0) {
    uint32_t x = 0;
    random_step(d0, x);
}

namespace {

// One player's test: a new press of either button ends the scene. Returns true on a press.
bool scene_skip_pressed(uint32_t input_byte) {
    uint8_t b = ram_read8(input_byte);
    charge(16); // move.b player_inputs_new+1,d0
    cycle_charge_fixed(8, 4); // andi.b #$30,d0
    if (beq_w((b & 0x30) == 0)) return false;
    ram_write8(scene_abort, 0xFF);
    charge(20); // move.b #$FF,scene_abort
    return true;
}

} // namespace

void poll_scene_skip() {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    wait_vblank(d0);
    uint8_t three = ram_read8(three_player_cabinet);
    charge(16); // tst.b three_player_cabinet
    if (!beq_w(three == 0)) {
        if (scene_skip_pressed(player_inputs_new + 1)) {
            charge_bra();
            return cycle_charge_return();
        }
    }
    scene_skip_pressed(player_inputs_new + 2);
    scene_skip_pressed(player_inputs_new + 3);
    cycle_charge_return();
}
