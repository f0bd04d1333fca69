// Controllers as SDL reports them, through its virtual joysticks: pads attached and detached
// while the program's frame loop runs, their buttons, sticks and triggers read into the board's
// input words as the bindings say. The test game drives the pads from inside its frames.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "tests/host/program_support.h"
#include "tests/support/temp_folder.h"

namespace {

// What the game saw in one frame: the input words and the pads in the three slots.
struct Seen {
    uint16_t inputs = 0, system = 0, dsw3 = 0;
    SDL_JoystickID slots[3] = {-1, -1, -1};
    int stick_y = 0, trigger = 0; // slot 1's left stick, slot 2's right trigger as SDL reads them
};

struct Pad {
    SDL_Joystick* joystick = nullptr; // the test's own handle, for setting its state
    SDL_JoystickID id = -1;
};

struct PadTest {
    std::vector<Seen> seen;
    Pad pads[4];
    std::string failure;
    uint64_t driven = 0; // one more than the last frame that drove the pads
};

PadTest pad_test;

void attach(Pad& pad) {
    SDL_VirtualJoystickDesc d = {};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&d);
    pad.joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad.joystick) {
        pad_test.failure += std::string("cannot attach a virtual pad: ") + SDL_GetError() + "\n";
        return;
    }
    pad.id = SDL_JoystickInstanceID(pad.joystick);
}

void detach(Pad& pad) {
    if (!pad.joystick) return;
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == pad.id) SDL_JoystickDetachVirtual(i);
}

void button(Pad& pad, SDL_GameControllerButton b, bool down) {
    if (pad.joystick) SDL_JoystickSetVirtualButton(pad.joystick, b, down ? 1 : 0);
}

// Sticks pass their value through; SDL scales a trigger's joystick range -32768..32767 down to
// 0..32767 (rounding down), so a trigger `value` is set as the least joystick value giving it.
void axis(Pad& pad, SDL_GameControllerAxis a, int value) {
    bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    int raw = trigger ? (value * 65535 + 32766) / 32767 - 32768 : value;
    if (pad.joystick) SDL_JoystickSetVirtualAxis(pad.joystick, a, Sint16(raw));
}

// Runs in frame `frame` of the loop, after the host set that frame's inputs; what it changes
// reaches the inputs of the next frame.
void drive_pads(uint64_t frame) {
    Pad* p = pad_test.pads;
    switch (frame) {
    case 1:
        for (int i = 0; i < 4; ++i) attach(p[i]);
        break;
    case 2: // pads 1-3 are open; the fourth is not
        button(p[0], SDL_CONTROLLER_BUTTON_B, true);    // p1_shot
        button(p[0], SDL_CONTROLLER_BUTTON_BACK, true); // coin1
        button(p[1], SDL_CONTROLLER_BUTTON_START, true); // start2
        button(p[2], SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); // p3_left
        button(p[2], SDL_CONTROLLER_BUTTON_A, true);         // p3_ball
        button(p[2], SDL_CONTROLLER_BUTTON_BACK, true);      // coin3
        button(p[3], SDL_CONTROLLER_BUTTON_START, true); // not open: nothing
        break;
    case 3: // everything released; the stick and the trigger exactly at their thresholds
        button(p[0], SDL_CONTROLLER_BUTTON_B, false);
        button(p[0], SDL_CONTROLLER_BUTTON_BACK, false);
        button(p[1], SDL_CONTROLLER_BUTTON_START, false);
        button(p[2], SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        button(p[2], SDL_CONTROLLER_BUTTON_A, false);
        button(p[2], SDL_CONTROLLER_BUTTON_BACK, false);
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTY, -9830);
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTX, 9830);
        axis(p[1], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 10000);
        break;
    case 4: // one unit past them
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTY, -9831);
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTX, 9831);
        axis(p[1], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 10001);
        break;
    case 5: // the second pad goes: the fourth, start still held, takes its slot
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTY, 0);
        axis(p[0], SDL_CONTROLLER_AXIS_LEFTX, 0);
        detach(p[1]);
        break;
    case 6:
        detach(p[0]);
        detach(p[2]);
        detach(p[3]);
        break;
    default: break;
    }
}

// The test game: each frame records what it saw, then drives the pads.
void pad_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (;;) {
        Seen s;
        s.inputs = board_state.inputs_word;
        s.system = board_state.system_word & 0x0007;
        s.dsw3 = board_state.dsw3_word;
        for (int i = 0; i < 3; ++i)
            if (host.controllers[i])
                s.slots[i] =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(host.controllers[i]));
        if (host.controllers[0])
            s.stick_y = SDL_GameControllerGetAxis(host.controllers[0], SDL_CONTROLLER_AXIS_LEFTY);
        if (host.controllers[1])
            s.trigger = SDL_GameControllerGetAxis(host.controllers[1],
                                                  SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        uint64_t frame = host.host_frame_counter;
        if (pad_test.seen.size() <= frame) pad_test.seen.resize(frame + 1);
        pad_test.seen[frame] = s;
        if (frame + 1 != pad_test.driven) drive_pads(frame); // once a frame
        pad_test.driven = frame + 1;
        m68k_stop(0x2000);
    }
}

} // namespace

TEST(Controllers, VirtualPadsComeAndGoWhileTheLoopRuns) {
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 24, 0))
        GTEST_SKIP() << "SDL before 2.24 has no described virtual joysticks";
    TempFolder scratch("vorlane_pads");
    ASSERT_FALSE(scratch.path.empty());
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    // The second player's shot is bound to the right trigger alone.
    write_text(scratch / "x.ini",
               "[game]\ncheck_updates = off\n[gamepad]\np2_shot = righttrigger\n");
    pad_test = PadTest{};
    stand_in_reset_entry(pad_game_entry);
    // SDL passes controller input only to a program with a focused window, or with leave to
    // read it in the background; the hidden window of the run never has the focus.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", scratch / "x.ini",
                              "--frames", "8", roms});
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    stand_in_reset_entry(nullptr);
    for (Pad& p : pad_test.pads) detach(p);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(pad_test.failure, "");
    ASSERT_EQ(pad_test.seen.size(), 8u);
    const SDL_JoystickID a = pad_test.pads[0].id, b = pad_test.pads[1].id, c = pad_test.pads[2].id,
                         d = pad_test.pads[3].id;
    struct Expected {
        uint16_t inputs, system, dsw3;
        SDL_JoystickID slots[3];
    } expected[8] = {
        {0xFFFF, 0x0007, 0x00FF, {-1, -1, -1}},
        {0xFFFF, 0x0007, 0x00FF, {-1, -1, -1}},
        {0xFFFF, 0x0007, 0x00FF, {a, b, c}}, // three open, the fourth left out
        // p1 shot (bit 4), start 2 (bit 15); coin 1 (SYSTEM bit 0); p3 left, ball, coin 3.
        {0x7FEF, 0x0006, 0x005B, {a, b, c}},
        {0xFFFF, 0x0007, 0x00FF, {a, b, c}}, // 9830 on the stick, 10000 on the trigger: nothing
        {0xEFF6, 0x0007, 0x00FF, {a, b, c}}, // p1 up (bit 0) and right (bit 3), p2 shot (bit 12)
        {0x7FFF, 0x0007, 0x00FF, {a, d, c}}, // the fourth in the freed slot, its start held
        {0xFFFF, 0x0007, 0x00FF, {-1, -1, -1}},
    };
    for (int f = 0; f < 8; ++f) {
        const Seen& s = pad_test.seen[size_t(f)];
        EXPECT_EQ(s.inputs, expected[f].inputs) << "frame " << f;
        EXPECT_EQ(s.system, expected[f].system) << "frame " << f;
        EXPECT_EQ(s.dsw3, expected[f].dsw3) << "frame " << f;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.slots[i], expected[f].slots[i]) << "frame " << f << " slot " << i + 1;
    }
    // The edges as SDL reported them: the dead zone 30 % x 32767 / 100 = 9830 on the stick,
    // 10000 on the trigger, then one unit past each.
    EXPECT_EQ(pad_test.seen[4].stick_y, -9830);
    EXPECT_EQ(pad_test.seen[4].trigger, 10000);
    EXPECT_EQ(pad_test.seen[5].stick_y, -9831);
    EXPECT_EQ(pad_test.seen[5].trigger, 10001);
}
