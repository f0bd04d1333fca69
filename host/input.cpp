// Keyboard and controllers into the board's input words.
#include <SDL.h>
#include <cstring>

#include "board/m68k.h"
#include "host/host.h"

namespace {

// Controller slot (0-2) of each game action.
int action_slot(int action) {
    // Plain division would put action 23 on slot 2 with the rest of its block; the service input
    // is read from the first controller instead.
    if (action == 23) return 0; // service
    return action / 8;
}

} // namespace

// Keys are tried first, then the pad's bindings, then its left stick; an empty slot still answers
// to the keyboard.
bool action_pressed(const Settings& s, const uint8_t* keyboard, int key_count,
                    const PadSnapshot* const pads[3], int slot, int action) {
    // Codes of zero or below count as unbound, and the upper limit keeps a setting from indexing
    // past the keyboard array.
    for (int32_t code : s.keys[action].scancodes)
        if (code > 0 && code < key_count && keyboard[code]) return true;
    const PadSnapshot* pad = pads[slot];
    if (!pad) return false;
    for (const PadInput& in : s.pads[action].inputs)
        if (pad_binding_pressed(pad, in)) return true;
    if (!s.left_stick) return false;
    // Percent to axis units: 25 gives 25 * 32767 / 100 = 8191.
    int32_t dead_zone = s.stick_deadzone * 32767 / 100;
    int32_t x = pad->axes[SDL_CONTROLLER_AXIS_LEFTX], y = pad->axes[SDL_CONTROLLER_AXIS_LEFTY];
    // The stick stands in for the first four actions of the slot's block, up, down, left and
    // right; SDL's Y axis grows downwards. For slot 1 these are actions 8 to 11.
    int base = slot * 8;
    return (action == base && y < -dead_zone) || (action == base + 1 && y > dead_zone) ||
           (action == base + 2 && x < -dead_zone) || (action == base + 3 && x > dead_zone);
}

// The words are active low: each starts with its idle bits set, and a pressed action clears its
// own bit.
InputWords input_words(const Settings& s, const uint8_t* keyboard, int key_count,
                       const PadSnapshot* const pads[3]) {
    auto pressed = [&](int action) {
        return action_pressed(s, keyboard, key_count, pads, action_slot(action), action);
    };
    uint16_t inputs = 0xFFFF, system = 0x0007, dsw3 = 0x00FF;
    // Start skips bit 6, which stays set: action 6 alone gives 0xFF7F.
    for (int a = 0; a <= 6; ++a) // player 1: bits 0-5, start at bit 7
        if (pressed(a)) inputs &= uint16_t(~(1u << (a == 6 ? 7 : a)));
    for (int a = 8; a <= 14; ++a) // player 2: bits 8-13, start at bit 15
        if (pressed(a)) inputs &= uint16_t(~(1u << (a == 14 ? 15 : a)));
    if (pressed(7)) system &= ~1u;
    if (pressed(15)) system &= ~2u;
    if (pressed(23)) system &= ~4u;
    // The third player's actions 16 to 21 go to bits 0 to 5, and coin 3 (action 22) to bit 7.
    for (int a = 16; a <= 21; ++a)
        if (pressed(a)) dsw3 &= uint16_t(~(1u << (a - 16)));
    if (pressed(22)) dsw3 &= uint16_t(~0x80u);
    return {inputs, system, dsw3};
}

namespace {

// Keys and controller buttons that went down since the inputs were last read: a tap shorter
// than a frame counts as pressed for the frame that follows it.
uint8_t key_taps[SDL_NUM_SCANCODES];
uint8_t button_taps[3][SDL_CONTROLLER_BUTTON_MAX];

void snapshot_pad(SDL_GameController* controller, PadSnapshot& pad) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        pad.buttons[b] = SDL_GameControllerGetButton(controller, SDL_GameControllerButton(b));
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        pad.axes[a] = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(a));
}

} // namespace

void note_key_tap(int scancode) {
    if (scancode > 0 && scancode < SDL_NUM_SCANCODES) key_taps[scancode] = 1;
}

// The id is SDL's instance id, not a slot, so the open controllers are searched for it; a tap from
// an unheld controller is dropped.
void note_button_tap(int32_t controller_id, int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    for (int i = 0; i < 3; ++i) {
        SDL_GameController* c = host.controllers[i];
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == controller_id)
            button_taps[i][button] = 1;
    }
}

void clear_input_taps() {
    memset(key_taps, 0, sizeof key_taps);
    memset(button_taps, 0, sizeof button_taps);
}

void read_live_inputs() {
    int key_count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&key_count);
    // The keys held now and those tapped since the last frame.
    uint8_t keyboard[SDL_NUM_SCANCODES];
    // Both arrays below hold SDL_NUM_SCANCODES entries, so a larger count would run past them.
    if (key_count > SDL_NUM_SCANCODES || key_count < 0) key_count = SDL_NUM_SCANCODES;
    for (int k = 0; k < key_count; ++k) keyboard[k] = uint8_t(state[k] | key_taps[k]);
    PadSnapshot snapshots[3];
    const PadSnapshot* pads[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The pointer stays null for an empty slot, so its unfilled snapshot is not read.
        if (!host.controllers[i]) continue;
        snapshot_pad(host.controllers[i], snapshots[i]);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            snapshots[i].buttons[b] = uint8_t(snapshots[i].buttons[b] | button_taps[i][b]);
        pads[i] = &snapshots[i];
    }
    // Cleared only after the merge, so a tap counts in exactly one read.
    clear_input_taps();
    InputWords w = input_words(host.settings, keyboard, key_count, pads);
    board_state.inputs_word = w.inputs_word;
    board_state.system_word = w.system_word;
    board_state.dsw3_word = w.dsw3_word;
}

// Detached controllers are closed first, which frees their slots for the newly found ones.
void refresh_controllers() {
    for (SDL_GameController*& c : host.controllers) {
        if (c && !SDL_GameControllerGetAttached(c)) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        // Device indices shift as controllers come and go; the instance id tells whether this one
        // already has a slot.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        bool held = false;
        for (SDL_GameController* c : host.controllers)
            if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) held = true;
        if (held) continue;
        for (SDL_GameController*& c : host.controllers) {
            if (c) continue;
            // A failed open leaves the slot null for a later call. With all three slots taken,
            // further controllers stay unopened.
            c = SDL_GameControllerOpen(index);
            break;
        }
    }
}

void close_controllers() {
    for (SDL_GameController*& c : host.controllers) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
}
