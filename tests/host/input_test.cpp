/*
 * Checks how a keyboard array and up to three controller snapshots become the input words the game
 * reads, and which key events open the menu or quit. The words are active low: with nothing
 * pressed they read 0xFFFF, 0x0007 and 0x00FF, and a press clears its bit. The InputWords cases
 * build their own Settings and pass them through words(), so they share no state. The Hotkeys case
 * instead goes through event_turn, which works from the global host.settings, so it must put those
 * back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <vector>

#include "host/host.h"
#include "host/program.h"

namespace {

// One byte per SDL scancode, nonzero while held, indexed as SDL's own keyboard state is.
struct Keyboard {
    std::vector<uint8_t> keys = std::vector<uint8_t>(SDL_NUM_SCANCODES, 0);
    Keyboard& press(SDL_Scancode c) {
        keys[c] = 1;
        return *this;
    }
};

Settings defaults() {
    Settings s;
    settings_defaults(s);
    return s;
}

// The position of a pad is its player's slot; a null pointer stands for a slot without a
// controller.
InputWords words(const Settings& s, const Keyboard& k, const PadSnapshot* p1 = nullptr,
                 const PadSnapshot* p2 = nullptr, const PadSnapshot* p3 = nullptr) {
    const PadSnapshot* pads[3] = {p1, p2, p3};
    return input_words(s, k.keys.data(), int(k.keys.size()), pads);
}

} // namespace

// Expected words are the idle ones with the pressed bits cleared: Up clears bit 0 and left Ctrl
// bit 4, so 0xFFFF becomes 0xFFEE. Player 1 has the low byte of the inputs word and player 2 the
// high byte.
TEST(InputWords, KeysOfTheDefaultBindings) {
    Settings s = defaults();
    struct Case {
        std::vector<SDL_Scancode> keys;
        uint16_t inputs, system, dsw3;
    } cases[] = {
        {{}, 0xFFFF, 0x0007, 0x00FF},
        {{SDL_SCANCODE_1, SDL_SCANCODE_2}, 0x7F7F, 0x0007, 0x00FF},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_LCTRL}, 0xFFEE, 0x0007, 0x00FF},
        {{SDL_SCANCODE_Z, SDL_SCANCODE_X}, 0xFFCF, 0x0007, 0x00FF},
        {{SDL_SCANCODE_G, SDL_SCANCODE_S}, 0xD7FF, 0x0007, 0x00FF},
        {{SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_9}, 0xFFFF, 0x0000, 0x00FF},
        {{SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_7}, 0xFFFF, 0x0007, 0x005E},
        {{SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_K, SDL_SCANCODE_U}, 0xFFFF, 0x0007, 0x00E1},
        {{SDL_SCANCODE_F5, SDL_SCANCODE_ESCAPE}, 0xFFFF, 0x0007, 0x00FF}, // hotkeys are not inputs
    };
    for (const Case& c : cases) {
        Keyboard k;
        for (SDL_Scancode code : c.keys) k.press(code);
        InputWords w = words(s, k);
        EXPECT_EQ(w.inputs_word, c.inputs) << c.keys.size();
        EXPECT_EQ(w.system_word, c.system);
        EXPECT_EQ(w.dsw3_word, c.dsw3);
    }
}

// The same two buttons clear bits 7 and 4 (0xFF to 0x6F) in whichever byte belongs to the slot:
// low, high, or the low byte of the third word.
TEST(InputWords, ControllerButtonsGoToTheirSlotsPlayer) {
    Settings s = defaults();
    PadSnapshot pad = {};
    pad.buttons[SDL_CONTROLLER_BUTTON_START] = 1;
    pad.buttons[SDL_CONTROLLER_BUTTON_B] = 1;
    Keyboard k;
    EXPECT_EQ(words(s, k, &pad).inputs_word, 0xFF6F);
    EXPECT_EQ(words(s, k, nullptr, &pad).inputs_word, 0x6FFF);
    InputWords third = words(s, k, nullptr, nullptr, &pad); // start on pad 3 is its coin
    EXPECT_EQ(third.inputs_word, 0xFFFF);
    EXPECT_EQ(third.dsw3_word, 0x006F);
}

TEST(InputWords, LeftStickDeadZoneAndOnlyTheSlotsDirections) {
    Settings s = defaults(); // dead zone 30 % = 9830
    // The rows below sit on either side of 9830, so a changed default dead zone stops the test
    // here.
    ASSERT_EQ(s.stick_deadzone * 32767 / 100, 9830);
    struct Case {
        int16_t x, y;
        bool left_stick;
        uint16_t p2_bits; // INPUTS high byte
    } cases[] = {
        {0, 0, true, 0xFF},
        {0, -9830, true, 0xFF},  // exactly the dead zone: nothing
        {0, -9831, true, 0xFE},  // one more: up
        {0, 9831, true, 0xFD},   // down
        {-9831, 0, true, 0xFB},  // left
        {9831, 9831, true, 0xF5}, // right and down together
        {32767, 32767, false, 0xFF},
    };
    Keyboard k;
    for (const Case& c : cases) {
        s.left_stick = c.left_stick;
        PadSnapshot pad = {};
        pad.axes[SDL_CONTROLLER_AXIS_LEFTX] = c.x;
        pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = c.y;
        InputWords w = words(s, k, nullptr, &pad);
        EXPECT_EQ(w.inputs_word, uint16_t(c.p2_bits << 8 | 0xFF)) << c.x << "," << c.y;
    }
}

TEST(InputWords, AxisBindingsCountOnlyThePositiveHalf) {
    Settings s = defaults();
    s.left_stick = false;
    // Replaces all four bindings of the action, leaving the axis as the pad's one way to clear bit
    // 4.
    s.pads[4] = {{{2, SDL_CONTROLLER_AXIS_RIGHTY}, {}, {}, {}}}; // p1_shot on a stick axis
    Keyboard k;
    // The threshold is separate from the stick's dead zone: 10000 is already beyond 9830 yet does
    // not count, while 10001 does. Full negative travel gives nothing.
    for (auto [value, expected] : {std::pair<int16_t, uint16_t>{-32768, 0xFFFF}, {10000, 0xFFFF},
                                   {10001, 0xFFEF}, {32767, 0xFFEF}}) {
        PadSnapshot pad = {};
        pad.axes[SDL_CONTROLLER_AXIS_RIGHTY] = value;
        EXPECT_EQ(words(s, k, &pad).inputs_word, expected) << value;
    }
}

// Up from the keyboard clears bit 0 and down from the stick clears bit 1, so both reach the game
// together: 0xFFFF becomes 0xFFFC.
TEST(InputWords, OpposingDirectionsAreNotFiltered) {
    Settings s = defaults();
    PadSnapshot pad = {};
    pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = 32767;
    Keyboard k;
    k.press(SDL_SCANCODE_UP);
    EXPECT_EQ(words(s, k, &pad).inputs_word, 0xFFFC);
}

// The menu and quit keys act on a key press, never on its repeat while the key is held: the
// menu key is Escape by default, and the quit key, which has none, is set to Q here. A
// repeat of any key, and a key bound to neither, does nothing.
TEST(Hotkeys, TheMenuAndQuitKeysActOnAPressNotOnItsRepeat) {
    // The settings are shared by the whole test process; the checks below do not return early, so
    // the restore at the end is reached.
    const Settings saved = host.settings;
    settings_defaults(host.settings);
    host.settings.keys[key_quit].scancodes[0] = SDL_SCANCODE_Q;
    struct Case {
        SDL_Scancode key;
        int repeat;
        EventTurn turn;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0, EventTurn::opens_menu},
        {SDL_SCANCODE_ESCAPE, 1, EventTurn::none},
        {SDL_SCANCODE_F1, 0, EventTurn::opens_menu},
        {SDL_SCANCODE_F1, 1, EventTurn::none},
        {SDL_SCANCODE_Q, 0, EventTurn::quits},
        {SDL_SCANCODE_Q, 1, EventTurn::none},
        {SDL_SCANCODE_W, 0, EventTurn::none},
    };
    for (const Case& c : cases) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = uint8_t(c.repeat);
        e.key.keysym.scancode = c.key;
        // Compared as int so that a failure prints readable numbers for the scoped enum.
        EXPECT_EQ(int(event_turn(e, false)), int(c.turn))
            << SDL_GetScancodeName(c.key) << " repeat " << c.repeat;
        EXPECT_EQ(int(event_turn(e, true)), int(EventTurn::none)) << "the menu takes it";
    }
    host.settings = saved;
}
