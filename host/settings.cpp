// The settings record's values and their names in the file: the defaults, the DIP switch
// table, the bindings and their lists, a key's line applied to the record, and the record's
// text. The file itself (its lines and headers, the judgement of what a file is, the save) is
// host/settings_file.cpp's; what the two share is declared in host/settings_keys.h.
#include "host/settings.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "host/settings_keys.h"

static_assert(sizeof(PadSnapshot::buttons) == SDL_CONTROLLER_BUTTON_MAX);
static_assert(sizeof(PadSnapshot::axes) / sizeof(int16_t) == SDL_CONTROLLER_AXIS_MAX);

const char* const binding_names[key_binding_count] = {
    "p1_up",   "p1_down",    "p1_left",    "p1_right", "p1_shot",    "p1_ball",    "start1",
    "coin1",   "p2_up",      "p2_down",    "p2_left",  "p2_right",   "p2_shot",    "p2_ball",
    "start2",  "coin2",      "p3_up",      "p3_down",  "p3_left",    "p3_right",   "p3_shot",
    "p3_ball", "coin3",      "service",    "menu",     "pause",      "save_state", "load_state",
    "state_slot", "reset",   "fullscreen", "record",   "quit",
};

const char* const aspect_names[2] = {"3:4", "pixels"};
const char* const scaling_names[3] = {"fit", "integer", "stretch"};
const char* const crt_names[4] = {"off", "scanlines", "arcade", "pvm"};
const char* const recording_names[3] = {"1080p", "1440p", "board"};
const char* const sync_names[2] = {"board", "display"};
const char* const accuracy_names[2] = {"mame", "board"};

namespace {

constexpr DipOption lives_options[] = {{"1", 0x0100}, {"2", 0x0000}, {"3", 0x0300}, {"4", 0x0200}};
constexpr DipOption difficulty_options[] = {
    {"easy", 0x0800}, {"normal", 0x0C00}, {"hard", 0x0400}, {"hardest", 0x0000}};
constexpr DipOption players_options[] = {{"2", 0x2000}, {"3", 0x0000}};
constexpr DipOption coin_a_options[] = {
    {"3 coins 1 credit", 0},  {"2 coins 1 credit", 1},  {"1 coin 1 credit", 7},
    {"1 coin 2 credits", 6},  {"1 coin 3 credits", 5},  {"1 coin 4 credits", 4},
    {"1 coin 5 credits", 3},  {"1 coin 6 credits", 2}};
constexpr DipOption coin_b_options[] = {
    {"3 coins 1 credit", 0x00}, {"2 coins 1 credit", 0x08}, {"1 coin 1 credit", 0x38},
    {"1 coin 2 credits", 0x30}, {"1 coin 3 credits", 0x28}, {"1 coin 4 credits", 0x20},
    {"1 coin 5 credits", 0x18}, {"1 coin 6 credits", 0x10}};
constexpr DipOption two_credits_options[] = {{"off", 0x80}, {"on", 0}};
constexpr DipOption split_chutes_options[] = {{"off", 0x1000}, {"on", 0}};
constexpr DipOption shot_to_start_options[] = {{"off", 0x4000}, {"on", 0}};
constexpr DipOption demo_sounds_options[] = {{"on", 0}, {"off", 0x8000}};
constexpr DipOption flip_screen_options[] = {{"off", 0x40}, {"on", 0}};

template <size_t N> constexpr int32_t count_of(const DipOption (&)[N]) { return int32_t(N); }

} // namespace

#define DIP_ROW(name, mask, options, help) {name, mask, options, count_of(options), help}
const DipSwitchDef dip_switch_table[10] = {
    DIP_ROW("lives", 0x0300, lives_options,
            "STARTING LIVES PER CREDIT (1, 2, 3 OR 4). TAKES EFFECT ON RESET."),
    DIP_ROW("difficulty", 0x0C00, difficulty_options,
            "GAME DIFFICULTY: EASY, NORMAL, HARD OR HARDEST."),
    DIP_ROW("players", 0x2000, players_options,
            "CABINET MODE: 2 OR 3 SIMULTANEOUS PLAYERS. TAKES EFFECT ON RESET."),
    DIP_ROW("coin_a", 0x0007, coin_a_options, "COIN SLOT A COINAGE."),
    DIP_ROW("coin_b", 0x0038, coin_b_options, "COIN SLOT B COINAGE."),
    DIP_ROW("two_credits", 0x0080, two_credits_options,
            "2 CREDITS TO START, 1 CREDIT TO CONTINUE."),
    DIP_ROW("split_chutes", 0x1000, split_chutes_options, "SEPARATE COIN CHUTES PER PLAYER."),
    DIP_ROW("shot_to_start", 0x4000, shot_to_start_options,
            "ALLOW STARTING WITH THE SHOT BUTTON."),
    DIP_ROW("demo_sounds", 0x8000, demo_sounds_options, "SOUND DURING ATTRACT MODE DEMO."),
    DIP_ROW("flip_screen", 0x0040, flip_screen_options, "UPSIDE-DOWN CABINET SCREEN FLIP."),
};
#undef DIP_ROW

int dip_switch_count() { return 10; }

const char* dip_switch_help(int row) { return dip_switch_table[row].help; }

namespace {

int dip_current_option(const Settings& s, int row) {
    const DipSwitchDef& d = dip_switch_table[row];
    for (int i = 0; i < d.option_count; ++i)
        if ((s.dip_word & d.mask) == d.options[i].value) return i;
    return -1;
}

void dip_select(Settings& s, int row, int option) {
    const DipSwitchDef& d = dip_switch_table[row];
    s.dip_word = uint16_t((s.dip_word & ~d.mask) | d.options[option].value);
}

} // namespace

const char* dip_switch_value_text(const Settings& settings, int row) {
    int i = dip_current_option(settings, row);
    return i < 0 ? "?" : dip_switch_table[row].options[i].text;
}

void dip_switch_step(Settings& settings, int row, int delta) {
    int count = dip_switch_table[row].option_count;
    int i = dip_current_option(settings, row);
    dip_select(settings, row, i < 0 ? 0 : (count + i + delta) % count);
}

bool pad_binding_pressed(const PadSnapshot* pad, const PadInput& input) {
    if (!pad) return false;
    if (input.kind == 1)
        return input.code >= 0 && input.code < SDL_CONTROLLER_BUTTON_MAX &&
               pad->buttons[input.code];
    if (input.kind == 2)
        return input.code >= 0 && input.code < SDL_CONTROLLER_AXIS_MAX &&
               pad->axes[input.code] > 10000;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------------------------

namespace {

void bind_keys(KeyBinding& b, std::initializer_list<SDL_Scancode> codes) {
    int i = 0;
    for (SDL_Scancode c : codes) b.scancodes[i++] = c;
}

void bind_pad(PadBinding& b, std::initializer_list<SDL_GameControllerButton> buttons) {
    int i = 0;
    for (SDL_GameControllerButton c : buttons) b.inputs[i++] = {1, c};
}

} // namespace

void settings_defaults(Settings& s) {
    memset(&s, 0, sizeof s);
    s.dip_word = 0x7FFF;
    s.accuracy = 0;
    s.keep_high_scores = s.keep_replays = s.check_updates = s.speedrun_timer = true;
    s.scale = 3;
    s.vsync = s.panels = true;
    s.sound_enabled = true;
    s.volume = 100;
    s.latency = 50;
    s.left_stick = true;
    s.stick_deadzone = 30;
    s.state_slot = 1;

    // Each player's keys: up, down, left, right, shot (two), ball (two), then start and coin.
    struct PlayerKeys {
        SDL_Scancode dirs[4], shot[2], ball[2], start, coin;
    };
    const PlayerKeys players[3] = {
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT},
         {SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z}, {SDL_SCANCODE_LALT, SDL_SCANCODE_X},
         SDL_SCANCODE_1, SDL_SCANCODE_5},
        {{SDL_SCANCODE_R, SDL_SCANCODE_F, SDL_SCANCODE_D, SDL_SCANCODE_G},
         {SDL_SCANCODE_A, SDL_SCANCODE_UNKNOWN}, {SDL_SCANCODE_S, SDL_SCANCODE_UNKNOWN},
         SDL_SCANCODE_2, SDL_SCANCODE_6},
        {{SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J, SDL_SCANCODE_L},
         {SDL_SCANCODE_U, SDL_SCANCODE_UNKNOWN}, {SDL_SCANCODE_O, SDL_SCANCODE_UNKNOWN},
         SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_7},
    };
    for (int p = 0; p < 3; ++p) {
        int base = p * 8;
        const PlayerKeys& k = players[p];
        for (int d = 0; d < 4; ++d) s.keys[base + d].scancodes[0] = k.dirs[d];
        s.keys[base + 4].scancodes[0] = k.shot[0];
        s.keys[base + 4].scancodes[1] = k.shot[1];
        s.keys[base + 5].scancodes[0] = k.ball[0];
        s.keys[base + 5].scancodes[1] = k.ball[1];
        bind_pad(s.pads[base + 0], {SDL_CONTROLLER_BUTTON_DPAD_UP});
        bind_pad(s.pads[base + 1], {SDL_CONTROLLER_BUTTON_DPAD_DOWN});
        bind_pad(s.pads[base + 2], {SDL_CONTROLLER_BUTTON_DPAD_LEFT});
        bind_pad(s.pads[base + 3], {SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
        bind_pad(s.pads[base + 4], {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B});
        bind_pad(s.pads[base + 5], {SDL_CONTROLLER_BUTTON_A});
        if (p < 2) {
            s.keys[base + 6].scancodes[0] = k.start;
            s.keys[base + 7].scancodes[0] = k.coin;
            bind_pad(s.pads[base + 6], {SDL_CONTROLLER_BUTTON_START});
            bind_pad(s.pads[base + 7], {SDL_CONTROLLER_BUTTON_BACK});
        }
    }
    // Player 3 has no start action: entry 22 is coin3 and entry 23 the service switch.
    s.keys[22].scancodes[0] = SDL_SCANCODE_7;
    bind_pad(s.pads[22], {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START});
    s.keys[23].scancodes[0] = SDL_SCANCODE_9;
    s.pads[23] = {};
    bind_keys(s.keys[key_menu], {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F1});
    bind_keys(s.keys[key_pause], {SDL_SCANCODE_P, SDL_SCANCODE_PAUSE});
    bind_keys(s.keys[key_save_state], {SDL_SCANCODE_F5});
    bind_keys(s.keys[key_load_state], {SDL_SCANCODE_F7});
    bind_keys(s.keys[key_state_slot], {SDL_SCANCODE_F6});
    bind_keys(s.keys[key_reset], {SDL_SCANCODE_F3});
    bind_keys(s.keys[key_fullscreen], {SDL_SCANCODE_F11});
    bind_keys(s.keys[key_record], {SDL_SCANCODE_F12});
    bind_pad(s.menu_pad, {SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSHOULDER});
}

// ---------------------------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------------------------

bool equals_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = uint8_t(*a), y = uint8_t(*b);
        if (tolower(x) != tolower(y)) return false;
        if (!x) return true;
    }
}

char* trim_spaces(char* text) {
    while (*text && isspace(uint8_t(*text))) ++text;
    size_t n = strlen(text);
    while (n > 0 && isspace(uint8_t(text[n - 1]))) text[--n] = 0;
    return text;
}

bool parse_bool(const char* text, bool& out) {
    for (const char* t : {"1", "true", "on", "yes"})
        if (equals_nocase(text, t)) return out = true, true;
    for (const char* t : {"0", "false", "off", "no"})
        if (equals_nocase(text, t)) return out = false, true;
    return false;
}

namespace {

// Optional sign, then decimal digits, and nothing after them: false for any other text (a word,
// an empty value, "0x30", "5x", "1e2", "4 2"), which is no number. Long numbers saturate, so
// that "99999999999" is above every range rather than wrapping into one.
bool parse_whole_int(const char* text, int32_t& out) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (*text) return false;
    if (negative) value = -value;
    out = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
    return true;
}

// A value that is no number, or one outside the range, leaves the field as it was: false.
bool parse_range(const char* text, int32_t low, int32_t high, int32_t& field) {
    int32_t v;
    if (!parse_whole_int(text, v) || v < low || v > high) return false;
    field = v;
    return true;
}

template <size_t N>
bool parse_name(const char* text, const char* const (&names)[N], int32_t& field) {
    for (size_t i = 0; i < N; ++i)
        if (equals_nocase(text, names[i])) return field = int32_t(i), true;
    return false;
}

// The names a value may be, for a message: "one of off, scanlines, arcade, pvm".
template <size_t N> std::string one_of(const char* const (&names)[N]) {
    std::string text = "one of ";
    for (size_t i = 0; i < N; ++i) text += (i ? ", " : "") + std::string(names[i]);
    return text;
}

const char* const bool_names[] = {"on", "off", "yes", "no", "true", "false", "1", "0"};

// Calls `piece` for each trimmed, non-empty comma-separated piece of the whole list.
template <typename F> void for_each_list_piece(const char* text, F piece) {
    std::string copy = text;
    char* start = copy.data();
    for (;;) {
        char* comma = strchr(start, ',');
        if (comma) *comma = 0;
        char* name = trim_spaces(start);
        if (*name && !piece(name)) return;
        if (!comma) return;
        start = comma + 1;
    }
}

int find_binding(const char* key, int count) {
    for (int i = 0; i < count; ++i)
        if (equals_nocase(key, binding_names[i])) return i;
    return -1;
}

// Keys whose SDL name a list cannot hold as it is: a comma would split the list, a `;` after a
// blank begins a comment, and the second Return key has the name of the first. The file names
// them so (any letter case).
struct FileKeyName {
    SDL_Scancode code;
    const char* name;
};
const FileKeyName file_key_names[] = {
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_KP_COMMA, "Keypad Comma"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_RETURN2, "Return2"},
};

// A key SDL gives no name is written "Scancode" and its number ("Scancode100"), read back in
// any letter case: the decimal number of a scancode from 1 up, without a sign or leading zero.
const char scancode_prefix[] = "Scancode";

SDL_Scancode scancode_of_own_form(const char* name) {
    size_t prefix = sizeof scancode_prefix - 1;
    if (strlen(name) <= prefix || strncasecmp(name, scancode_prefix, prefix) != 0)
        return SDL_SCANCODE_UNKNOWN;
    const char* digits = name + prefix;
    if (*digits == '0') return SDL_SCANCODE_UNKNOWN;
    int code = 0;
    for (const char* d = digits; *d; ++d) {
        if (*d < '0' || *d > '9') return SDL_SCANCODE_UNKNOWN;
        code = code * 10 + (*d - '0');
        if (code >= SDL_NUM_SCANCODES) return SDL_SCANCODE_UNKNOWN;
    }
    return SDL_Scancode(code);
}

// The scancode a list's piece names: the file's own names first, then SDL's, then the
// scancode's own form. SDL_SCANCODE_UNKNOWN when it names none.
SDL_Scancode scancode_of_name(const char* name) {
    for (const FileKeyName& k : file_key_names)
        if (equals_nocase(name, k.name)) return k.code;
    SDL_Scancode code = SDL_GetScancodeFromName(name);
    return code != SDL_SCANCODE_UNKNOWN ? code : scancode_of_own_form(name);
}

// Earlier saves wrote the comma keys by SDL's names, "," and "Keypad ,", which a list splits:
// a value that is only one of them, or a list that ends in one after ", ", reads as that key.
std::string with_old_comma_keys(const char* value) {
    const char* const old_names[][2] = {{",", "Comma"}, {"Keypad ,", "Keypad Comma"}};
    std::string text = value;
    for (const auto& name : old_names) {
        std::string old = name[0], tail = ", " + old;
        if (text == old) return name[1];
        if (text.size() > tail.size() && text.ends_with(tail))
            return text.substr(0, text.size() - old.size()) + name[1];
    }
    return text;
}

// A list's pieces read into the four places of `binding`; gives why a piece was left out (the
// first such), empty when none was: a name of nothing `known` takes, or a piece after the
// fourth place was filled. A list of no piece (an empty value) leaves the binding empty; one of
// which no piece reads leaves it as it was, as a value that is no number keeps its setting.
template <typename Binding, typename F>
std::string read_list(const char* text, const char* what, Binding& binding, F known) {
    Binding read = {};
    int used = 0;
    std::string left_out;
    for_each_list_piece(text, [&](const char* name) {
        if (used == 4) {
            if (left_out.empty()) left_out = std::string("a binding holds at most four ") + what;
        } else if (known(read, name, used)) {
            used += 1;
        } else if (left_out.empty()) {
            left_out = std::string("`").append(settings_quoted(name)).append("` names no ");
            left_out += what;
        }
        return true;
    });
    if (used > 0 || left_out.empty()) binding = read;
    return left_out;
}

std::string read_key_list(const char* text, KeyBinding& binding) {
    std::string list = with_old_comma_keys(text);
    return read_list(list.c_str(), "keys", binding,
                     [](KeyBinding& read, const char* name, int place) {
                         SDL_Scancode code = scancode_of_name(name);
                         read.scancodes[place] = code;
                         return code != SDL_SCANCODE_UNKNOWN;
                     });
}

std::string read_pad_list(const char* text, PadBinding& binding) {
    return read_list(text, "buttons or triggers", binding,
                     [](PadBinding& read, const char* name, int place) {
                         SDL_GameControllerButton button =
                             SDL_GameControllerGetButtonFromString(name);
                         SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
                         if (button != SDL_CONTROLLER_BUTTON_INVALID)
                             read.inputs[place] = {1, button};
                         else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                  axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                             read.inputs[place] = {2, axis};
                         else return false;
                         return true;
                     });
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where a value's comment begins: at a `;` that begins the value or follows a blank in it. In
// a key list a `;` that stands alone between its commas (or a comma and the list's end) is the
// semicolon key, as earlier saves wrote it, and begins no comment.
size_t comment_start(const std::string& value, bool key_list) {
    const size_t none = std::string::npos;
    for (size_t at = value.find(';'); at != none; at = value.find(';', at + 1)) {
        if (at > 0 && !is_blank(value[at - 1])) continue;
        if (key_list) {
            size_t before = at == 0 ? none : value.find_last_not_of(" \t", at - 1);
            size_t after = value.find_first_not_of(" \t", at + 1);
            if ((before == none || value[before] == ',') && (after == none || value[after] == ','))
                continue;
        }
        return at;
    }
    return none;
}

// The text a line's value gives (the value trimmed, as the line holds it). A value in double
// quotes is the text between them as it is, blanks and `;` included, when nothing follows the
// closing quote (the last `"` of the value that is so) but blanks and a comment; any other
// value ends before its comment, trimmed.
std::string value_text(const char* value, bool key_list) {
    std::string text = value;
    if (text.size() >= 2 && text[0] == '"') {
        for (size_t quote = text.size() - 1; quote > 0; --quote) {
            if (text[quote] != '"') continue;
            size_t rest = text.find_first_not_of(" \t", quote + 1);
            if (rest == std::string::npos || (rest > quote + 1 && text[rest] == ';'))
                return text.substr(1, quote - 1);
        }
    }
    size_t comment = comment_start(text, key_list);
    if (comment != std::string::npos) {
        text.resize(comment);
        while (!text.empty() && is_blank(text.back())) text.pop_back();
    }
    return text;
}

const char* const section_names[] = {"game",  "window",   "video",  "sound",
                                     "files", "keyboard", "gamepad"};

} // namespace

bool has_control_characters(const char* text) {
    for (; *text; ++text)
        if (uint8_t(*text) < 0x20 || *text == 0x7F) return true;
    return false;
}

KeyLine settings_apply_line(Settings& s, const char* section, const char* key,
                            const char* value, std::string* why) {
    const KeyLine unknown = KeyLine::unknown;
    // The value without its comment (or out of its quotes).
    const std::string text = value_text(value, equals_nocase(section, "keyboard"));
    value = text.c_str();
    // What the key takes, when the value is none of it ("one of on, off, ..."); what a list
    // left out of its binding.
    std::string takes, left_out;
    auto boolean = [&](bool& field) {
        if (!parse_bool(value, field)) takes = one_of(bool_names);
    };
    auto range = [&](int32_t low, int32_t high, int32_t& field) {
        if (!parse_range(value, low, high, field))
            takes = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    };
    auto name = [&](const auto& names, int32_t& field) {
        if (!parse_name(value, names, field)) takes = one_of(names);
    };
    if (equals_nocase(section, "game")) {
        if (equals_nocase(key, "accuracy")) name(accuracy_names, s.accuracy);
        else if (equals_nocase(key, "keep_high_scores")) boolean(s.keep_high_scores);
        else if (equals_nocase(key, "keep_replays")) boolean(s.keep_replays);
        else if (equals_nocase(key, "check_updates")) boolean(s.check_updates);
        else if (equals_nocase(key, "speedrun_timer")) boolean(s.speedrun_timer);
        else {
            int row = 0;
            while (row < dip_switch_count() && !equals_nocase(key, dip_switch_table[row].name))
                ++row;
            if (row == dip_switch_count()) return unknown;
            const DipSwitchDef& d = dip_switch_table[row];
            int option = 0;
            while (option < d.option_count && !equals_nocase(value, d.options[option].text))
                ++option;
            if (option < d.option_count) {
                dip_select(s, row, option);
            } else {
                takes = "one of ";
                for (int i = 0; i < d.option_count; ++i)
                    takes += (i ? ", " : "") + std::string(d.options[i].text);
            }
        }
    } else if (equals_nocase(section, "window")) {
        if (equals_nocase(key, "scale")) range(1, 8, s.scale);
        else if (equals_nocase(key, "fullscreen")) boolean(s.fullscreen);
        else return unknown;
    } else if (equals_nocase(section, "video")) {
        if (equals_nocase(key, "aspect")) name(aspect_names, s.aspect);
        else if (equals_nocase(key, "scaling")) name(scaling_names, s.scaling);
        else if (equals_nocase(key, "crt")) name(crt_names, s.crt);
        else if (equals_nocase(key, "recording")) name(recording_names, s.recording);
        else if (equals_nocase(key, "sync")) name(sync_names, s.sync);
        else if (equals_nocase(key, "smooth")) boolean(s.smooth);
        else if (equals_nocase(key, "vsync")) boolean(s.vsync);
        else if (equals_nocase(key, "panels")) boolean(s.panels);
        else return unknown;
    } else if (equals_nocase(section, "sound")) {
        if (equals_nocase(key, "enabled")) boolean(s.sound_enabled);
        else if (equals_nocase(key, "volume")) range(0, 100, s.volume);
        else if (equals_nocase(key, "latency")) range(15, 200, s.latency);
        else return unknown;
    } else if (equals_nocase(section, "files")) {
        if (!equals_nocase(key, "rom")) return unknown;
        if (has_control_characters(value)) {
            if (why) *why = "the folder holds a control character";
            return KeyLine::refused_value;
        }
        size_t length = strlen(value);
        if (length >= sizeof s.rom_folder) return KeyLine::refused_rom;
        memcpy(s.rom_folder, value, length + 1);
    } else if (equals_nocase(section, "keyboard")) {
        int i = find_binding(key, key_binding_count);
        if (i < 0) return unknown;
        left_out = read_key_list(value, s.keys[i]);
    } else if (equals_nocase(section, "gamepad")) {
        if (equals_nocase(key, "left_stick")) boolean(s.left_stick);
        else if (equals_nocase(key, "stick_deadzone")) range(5, 80, s.stick_deadzone);
        else if (equals_nocase(key, "menu")) left_out = read_pad_list(value, s.menu_pad);
        else if (int i = find_binding(key, game_action_count); i >= 0)
            left_out = read_pad_list(value, s.pads[i]);
        else return unknown;
    } else {
        return unknown;
    }
    if (!left_out.empty()) {
        if (why) *why = left_out;
        return KeyLine::partly_taken;
    }
    if (takes.empty()) return KeyLine::taken;
    if (why) *why = "the value is not " + takes;
    return KeyLine::refused_value;
}

bool settings_known_section(const char* name) {
    for (const char* known : section_names)
        if (equals_nocase(name, known)) return true;
    return false;
}

std::string settings_sections_of(const char* key) {
    // Each section is asked whether it takes the key, on a scratch record.
    Settings scratch;
    settings_defaults(scratch);
    std::string sections;
    for (const char* section : section_names) {
        if (settings_apply_line(scratch, section, key, "") == KeyLine::unknown) continue;
        sections += (sections.empty() ? "[" : " or [") + std::string(section) + "]";
    }
    return sections;
}

void parse_key_list(const char* text, KeyBinding& binding) { read_key_list(text, binding); }

void parse_pad_list(const char* text, PadBinding& binding) { read_pad_list(text, binding); }

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

namespace {

const char* on_off(bool v) { return v ? "on" : "off"; }

template <size_t N> const char* name_of(const char* const (&names)[N], int32_t index) {
    return index >= 0 && size_t(index) < N ? names[index] : names[0];
}

} // namespace

namespace {

// A key's name in the file: the file's own name for it, else SDL's, else the scancode's own
// form ("Scancode100").
std::string file_key_name(int32_t code) {
    for (const FileKeyName& k : file_key_names)
        if (code == k.code) return k.name;
    const char* name = SDL_GetScancodeName(SDL_Scancode(code));
    if (name && *name) return name;
    return scancode_prefix + std::to_string(code);
}

} // namespace

void write_key_list(FILE* file, const char* name, const KeyBinding& binding) {
    fprintf(file, "%s = ", name);
    bool first = true;
    for (int32_t code : binding.scancodes) {
        if (code <= 0 || code >= SDL_NUM_SCANCODES) continue;
        fprintf(file, "%s%s", first ? "" : ", ", file_key_name(code).c_str());
        first = false;
    }
    fputc('\n', file);
}

void write_pad_list(FILE* file, const char* name, const PadBinding& binding) {
    fprintf(file, "%s = ", name);
    bool first = true;
    for (const PadInput& in : binding.inputs) {
        const char* text = nullptr;
        if (in.kind == 1)
            text = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(in.code));
        if (in.kind == 2)
            text = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(in.code));
        if (!text) continue;
        fprintf(file, "%s%s", first ? "" : ", ", text);
        first = false;
    }
    fputc('\n', file);
}

const char* const settings_first_line = "; Vorlane Trevik settings";

std::string settings_text(const Settings& s, const char* rom) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) return {};
    fprintf(f, "%s\n\n", settings_first_line);
    fprintf(f, "[game]\naccuracy = %s\n", s.accuracy == 1 ? "board" : "mame");
    for (int row = 0; row < dip_switch_count(); ++row)
        fprintf(f, "%s = %s\n", dip_switch_table[row].name, dip_switch_value_text(s, row));
    fprintf(f,
            "keep_high_scores = %s\nkeep_replays = %s\ncheck_updates = %s\n"
            "speedrun_timer = %s\n",
            on_off(s.keep_high_scores), on_off(s.keep_replays), on_off(s.check_updates),
            on_off(s.speedrun_timer));
    fprintf(f, "\n[window]\nscale = %d\nfullscreen = %s\n", s.scale, on_off(s.fullscreen));
    fprintf(f, "\n[video]\naspect = %s\nscaling = %s\nsmooth = %s\ncrt = %s\nrecording = %s\n",
            name_of(aspect_names, s.aspect), name_of(scaling_names, s.scaling), on_off(s.smooth),
            name_of(crt_names, s.crt), name_of(recording_names, s.recording));
    fprintf(f, "vsync = %s\npanels = %s\nsync = %s\n", on_off(s.vsync), on_off(s.panels),
            name_of(sync_names, s.sync));
    fprintf(f, "\n[sound]\nenabled = %s\nvolume = %d\nlatency = %d\n", on_off(s.sound_enabled),
            s.volume, s.latency);
    // A folder name with a line break (or another control byte) in it would add lines of its
    // own or make the file one no later save writes over: such a name is not written. Any
    // other is written as the bytes it has, in whatever encoding its folder was named, and in
    // double quotes where it would not read back as it is: a blank at either end, a `;` that
    // would begin a comment, a `"` that would begin a quoted value.
    char folder[sizeof s.rom_folder];
    memcpy(folder, s.rom_folder, sizeof folder);
    folder[sizeof folder - 1] = 0;
    std::string quoted;
    if (!rom && !has_control_characters(folder)) {
        size_t n = strlen(folder);
        bool as_it_is = !n || (!isspace(uint8_t(folder[0])) &&
                               !isspace(uint8_t(folder[n - 1])) &&
                               value_text(folder, false) == folder);
        quoted = as_it_is ? folder : "\"" + std::string(folder) + "\"";
        rom = quoted.c_str();
    }
    if (!rom) rom = "";
    fprintf(f, "\n[files]\nrom = %s\n", rom);
    fprintf(f, "\n[keyboard]\n");
    for (int i = 0; i < key_binding_count; ++i) write_key_list(f, binding_names[i], s.keys[i]);
    fprintf(f, "\n[gamepad]\nleft_stick = %s\nstick_deadzone = %d\n", on_off(s.left_stick),
            s.stick_deadzone);
    write_pad_list(f, "menu", s.menu_pad);
    for (int i = 0; i < game_action_count; ++i) write_pad_list(f, binding_names[i], s.pads[i]);
    bool ok = !ferror(f);
    fclose(f);
    std::string text = ok && data ? std::string(data, size) : std::string();
    free(data);
    return text;
}
