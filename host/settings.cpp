// The settings record and its ini file.
#include "host/settings.h"

#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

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

// Optional sign, then decimal digits; no digits read as 0. Long numbers saturate, so that
// "99999999999" is above every range rather than wrapping into one.
int32_t parse_leading_int(const char* text) {
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

bool parse_range(const char* text, int32_t low, int32_t high, int32_t& field) {
    int32_t v = parse_leading_int(text);
    if (v < low || v > high) return false;
    field = v;
    return true;
}

template <size_t N>
bool parse_name(const char* text, const char* const (&names)[N], int32_t& field) {
    for (size_t i = 0; i < N; ++i)
        if (equals_nocase(text, names[i])) return field = int32_t(i), true;
    return false;
}

bool has_control_characters(const char* text) {
    for (; *text; ++text)
        if (uint8_t(*text) < 0x20 || *text == 0x7F) return true;
    return false;
}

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

// Applies one "key = value" line of a section. False only for a value refused because it does
// not fit its field (a rom folder of more than 511 characters): a folder cut to fit would name
// another one, so the field keeps what it held (and the file its text).
bool apply_line(Settings& s, const char* section, const char* key, const char* value) {
    if (equals_nocase(section, "game")) {
        if (equals_nocase(key, "accuracy")) parse_name(value, accuracy_names, s.accuracy);
        else if (equals_nocase(key, "keep_high_scores")) parse_bool(value, s.keep_high_scores);
        else if (equals_nocase(key, "keep_replays")) parse_bool(value, s.keep_replays);
        else if (equals_nocase(key, "check_updates")) parse_bool(value, s.check_updates);
        else if (equals_nocase(key, "speedrun_timer")) parse_bool(value, s.speedrun_timer);
        else {
            for (int row = 0; row < dip_switch_count(); ++row) {
                const DipSwitchDef& d = dip_switch_table[row];
                if (!equals_nocase(key, d.name)) continue;
                for (int i = 0; i < d.option_count; ++i)
                    if (equals_nocase(value, d.options[i].text)) dip_select(s, row, i);
                break;
            }
        }
    } else if (equals_nocase(section, "window")) {
        if (equals_nocase(key, "scale")) parse_range(value, 1, 8, s.scale);
        else if (equals_nocase(key, "fullscreen")) parse_bool(value, s.fullscreen);
    } else if (equals_nocase(section, "video")) {
        if (equals_nocase(key, "aspect")) parse_name(value, aspect_names, s.aspect);
        else if (equals_nocase(key, "scaling")) parse_name(value, scaling_names, s.scaling);
        else if (equals_nocase(key, "crt")) parse_name(value, crt_names, s.crt);
        else if (equals_nocase(key, "recording")) parse_name(value, recording_names, s.recording);
        else if (equals_nocase(key, "sync")) parse_name(value, sync_names, s.sync);
        else if (equals_nocase(key, "smooth")) parse_bool(value, s.smooth);
        else if (equals_nocase(key, "vsync")) parse_bool(value, s.vsync);
        else if (equals_nocase(key, "panels")) parse_bool(value, s.panels);
    } else if (equals_nocase(section, "sound")) {
        if (equals_nocase(key, "enabled")) parse_bool(value, s.sound_enabled);
        else if (equals_nocase(key, "volume")) parse_range(value, 0, 100, s.volume);
        else if (equals_nocase(key, "latency")) parse_range(value, 15, 200, s.latency);
    } else if (equals_nocase(section, "files")) {
        if (equals_nocase(key, "rom") && !has_control_characters(value)) {
            size_t length = strlen(value);
            if (length >= sizeof s.rom_folder) return false;
            memcpy(s.rom_folder, value, length + 1);
        }
    } else if (equals_nocase(section, "keyboard")) {
        int i = find_binding(key, key_binding_count);
        if (i >= 0) parse_key_list(value, s.keys[i]);
    } else if (equals_nocase(section, "gamepad")) {
        if (equals_nocase(key, "left_stick")) parse_bool(value, s.left_stick);
        else if (equals_nocase(key, "stick_deadzone")) parse_range(value, 5, 80, s.stick_deadzone);
        else if (equals_nocase(key, "menu")) parse_pad_list(value, s.menu_pad);
        else if (int i = find_binding(key, game_action_count); i >= 0)
            parse_pad_list(value, s.pads[i]);
    }
    return true;
}

// One line without its line end (LF, CRLF or a CR alone, as editors of every system save);
// false at the end of the file. `ended` tells whether a line end closed it (else the file's
// end did). `left` counts down the bytes the file may still have; below zero the file is
// larger than the limit.
bool read_line(FILE* file, std::string& line, long& left, bool& ended) {
    line.clear();
    ended = false;
    bool any = false;
    int c;
    while (left >= 0 && (c = fgetc(file)) != EOF) {
        left -= 1;
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            int next = fgetc(file);
            if (next == '\n') left -= 1;
            else if (next != EOF) ungetc(next, file);
            ended = true;
            break;
        }
        line.push_back(char(c));
    }
    return any && left >= 0;
}

// The length of the UTF-8 sequence at `at` (at most `size` bytes), 0 when none starts there:
// no overlong form, no surrogate half, nothing beyond U+10FFFF.
size_t utf8_sequence(const uint8_t* at, size_t size) {
    uint8_t b = at[0];
    if (b < 0x80) return 1;
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (!length || length > size) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((at[i] & 0xC0) != 0x80) return 0;
    if ((b == 0xE0 && at[1] < 0xA0) || (b == 0xED && at[1] > 0x9F) ||
        (b == 0xF0 && at[1] < 0x90) || (b == 0xF4 && at[1] > 0x8F))
        return 0;
    return length;
}

// A line of text as a player's editor writes it: valid UTF-8 and no control byte but the tab
// (its line end is not part of it).
bool is_text(const std::string& line) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line.data());
    for (size_t at = 0; at < line.size();) {
        if ((bytes[at] < 0x20 && bytes[at] != '\t') || bytes[at] == 0x7F) return false;
        size_t length = utf8_sequence(bytes + at, line.size() - at);
        if (!length) return false;
        at += length;
    }
    return true;
}

// The sections these settings are kept in.
bool known_section(const char* name) {
    for (const char* known : {"game", "window", "video", "sound", "files", "keyboard", "gamepad"})
        if (equals_nocase(name, known)) return true;
    return false;
}

// A regular file the player made read-only, or one this user may not write.
bool read_only(const std::string& target, const struct stat& info) {
    return file_read_only(target.c_str(), info);
}

} // namespace

void parse_key_list(const char* text, KeyBinding& binding) {
    binding = {};
    int used = 0;
    for_each_list_piece(text, [&](const char* name) {
        SDL_Scancode code = SDL_GetScancodeFromName(name);
        if (code != SDL_SCANCODE_UNKNOWN) binding.scancodes[used++] = code;
        return used < 4;
    });
}

void parse_pad_list(const char* text, PadBinding& binding) {
    binding = {};
    int used = 0;
    for_each_list_piece(text, [&](const char* name) {
        SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
        if (button != SDL_CONTROLLER_BUTTON_INVALID) {
            binding.inputs[used++] = {1, button};
        } else {
            SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                binding.inputs[used++] = {2, axis};
        }
        return used < 4;
    });
}

const char* const settings_not_regular = "settings file is not a regular file";
const char* const settings_too_large = "settings file is larger than 1 MB";
const char* const settings_read_only = "settings file is read-only";

void settings_kept_free(SettingsKept& kept) {
    free(kept.refused_rom);
    kept.refused_rom = nullptr;
    kept.mend = false;
}

const char* settings_save_refusal(const SettingsForm& form, bool beside_program) {
    if (!form.text) return "it is not text";
    if (form.damaged_header) {
        static char damaged[96];
        snprintf(damaged, sizeof damaged, "its line %ld begins a section header but has no ']'",
                 form.damaged_header);
        return damaged;
    }
    if (beside_program || form.blank || form.known_section) return nullptr;
    return "it holds no section of these settings";
}

namespace {

// Reads the file at `path` over the record as settings_read does, bounded: only a regular file
// (never waited on) within the size limit. `missing` tells that nothing stands there (nothing
// is read); `path` null reads without naming the file in messages (`name` names it then).
const char* settings_read_at(Settings& settings, const char* path, const char* name,
                             SettingsKept* kept, bool& missing) {
    missing = false;
    // Never waits on a pipe or a device: what the name holds is checked on the opened file.
    FILE* file = open_regular_file(name);
    if (!file && errno == EINVAL) return settings_not_regular;
    if (!file && errno != ENOENT && errno != ENOTDIR) {
        // It is there but cannot be read: nothing is written over it.
        static char unreadable[128];
        snprintf(unreadable, sizeof unreadable, "settings file cannot be read (%s)",
                 strerror(errno));
        return unreadable;
    }
    if (!file) {
        missing = true;
        return nullptr;
    }
    struct stat info;
    if (fstat(fileno(file), &info) != 0) {
        fclose(file);
        return settings_not_regular;
    }
    const char* error = info.st_size > settings_file_limit
                            ? settings_too_large
                            : settings_read(settings, file, path, kept);
    fclose(file);
    return error;
}

} // namespace

const char* settings_load(Settings& settings, const char* path, bool* created,
                          SettingsKept* kept) {
    if (created) *created = false;
    bool missing;
    const char* error = settings_read_at(settings, path, path, kept, missing);
    if (!missing) return error;
    // The file is made with the program's own text.
    if (kept) kept->form = {true, 0, true, false};
    error = settings_save(settings, path);
    if (created) *created = error == nullptr;
    return error;
}

const char* settings_read(Settings& settings, FILE* file, const char* path, SettingsKept* kept) {
    long left = settings_file_limit;
    Settings loaded = settings; // taken only once the whole file is read
    std::string buffer, refused_rom;
    char section[64] = "";
    long line_number = 0, long_rom_line = 0;
    SettingsForm form = {true, 0, false, true};
    bool mend = false, ended = false;
    while (read_line(file, buffer, left, ended)) {
        line_number += 1;
        // A line's text ends at its first NUL byte. NUL bytes as a crash leaves them, one run
        // up to the file's end, are no part of any text; the next save leaves them out.
        size_t nul = buffer.find('\0');
        if (nul != std::string::npos) {
            mend = true;
            if (ended || buffer.find_first_not_of('\0', nul) != std::string::npos)
                form.text = false;
            buffer.resize(nul);
        }
        form.text = form.text && is_text(buffer);
        // The byte-order mark an editor puts before its text is no part of the line: also on
        // a line in mid-file, where two saved files were put together.
        if (buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) buffer.erase(0, 3);
        // A line beyond the limit is skipped whole, unless it is a rom line: a folder that
        // long is refused below and its text kept.
        bool too_long = buffer.size() > settings_line_limit;
        char* line = trim_spaces(buffer.data());
        if (!*line) continue;
        form.blank = false;
        if (*line == ';' || *line == '#') continue;
        if (*line == '[') {
            if (too_long) continue;
            char* close = strchr(line, ']');
            if (!close) {
                // No whole header: the section it stands in ends, so that no line of the
                // next section is taken as one of this.
                section[0] = 0;
                if (!form.damaged_header) form.damaged_header = line_number;
                continue;
            }
            *close = 0;
            snprintf(section, sizeof section, "%s", trim_spaces(line + 1));
            form.known_section = form.known_section || known_section(section);
            continue;
        }
        char* equals = strchr(line, '=');
        if (!equals || !section[0]) continue;
        *equals = 0;
        char* key = trim_spaces(line);
        char* value = trim_spaces(equals + 1);
        bool rom_line = equals_nocase(section, "files") && equals_nocase(key, "rom");
        if (too_long && !rom_line) continue;
        if (!apply_line(loaded, section, key, value)) {
            long_rom_line = line_number;
            refused_rom = value;
        } else if (rom_line && !has_control_characters(value)) {
            refused_rom.clear(); // a later folder that was taken is the one the file names
        }
    }
    if (ferror(file)) {
        // The lines after the failed read are unknown: a part of the file is not taken, and
        // nothing is written over it.
        static char unreadable[128];
        snprintf(unreadable, sizeof unreadable, "settings file cannot be read (%s)",
                 strerror(errno ? errno : EIO));
        return unreadable;
    }
    if (left < 0) return settings_too_large; // it grew while it was read
    settings = loaded;
    if (long_rom_line && path)
        fprintf(stderr, "vorlane: %s:%ld: the rom folder is longer than %d characters and is not "
                        "used\n", path, long_rom_line, int(sizeof settings.rom_folder - 1));
    if (kept) {
        settings_kept_free(*kept);
        kept->loaded = loaded;
        kept->mend = mend;
        kept->form = form;
        if (!refused_rom.empty()) kept->refused_rom = strdup(refused_rom.c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

namespace {

const char* on_off(bool v) { return v ? "on" : "off"; }

template <size_t N> const char* name_of(const char* const (&names)[N], int32_t index) {
    return index >= 0 && size_t(index) < N ? names[index] : names[0];
}

} // namespace

void write_key_list(FILE* file, const char* name, const KeyBinding& binding) {
    fprintf(file, "%s = ", name);
    bool first = true;
    for (int32_t code : binding.scancodes) {
        if (code <= 0 || code >= SDL_NUM_SCANCODES) continue;
        const char* key = SDL_GetScancodeName(SDL_Scancode(code));
        if (!key || !*key) continue;
        fprintf(file, "%s%s", first ? "" : ", ", key);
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

namespace {

// The file's text for the record; `rom` (when given) is the rom line's value in place of the
// record's folder. Empty when no memory was left to compose it.
std::string settings_text(const Settings& s, const char* rom) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) return {};
    fprintf(f, "; Vorlane Trevik settings\n\n");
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
    // A folder name with a line break in it would add lines of its own, and one that is not
    // UTF-8 would make the file one no later save writes over: such a name is not written.
    char folder[sizeof s.rom_folder];
    memcpy(folder, s.rom_folder, sizeof folder);
    folder[sizeof folder - 1] = 0;
    if (!rom) rom = has_control_characters(folder) || !is_text(folder) ? "" : folder;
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

bool same_folder(const Settings& a, const Settings& b) {
    return strncmp(a.rom_folder, b.rom_folder, sizeof a.rom_folder) == 0;
}

} // namespace

bool settings_file_read_only(const char* path) {
    std::string target;
    struct stat info;
    return link_target(path, target) && stat(target.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && read_only(target, info);
}

const char* settings_folder_unwritable(const char* path, char* folder, size_t size) {
    std::string target;
    struct stat info;
    if (!link_target(path, target) || stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    size_t slash = target.rfind('/');
    std::string place =
        slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (faccessat(AT_FDCWD, place.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return nullptr;
    static char reason[128];
    snprintf(reason, sizeof reason, "settings folder cannot be written (%s)", strerror(errno));
    snprintf(folder, size, "%s", place.c_str());
    return reason;
}

namespace {

// What stands at `name` judged as the start-up judges a settings file: read into a scratch
// record, its form the program's own settings text or not. Null when it may be written over;
// `missing` tells that nothing stands there, `failed_read` a refusal that is a failed read (the
// reader refuses a file of another kind by its own texts).
const char* judge_settings_file(const char* name, bool beside_program, bool& missing,
                                bool& failed_read) {
    Settings scratch;
    settings_defaults(scratch);
    SettingsKept form = {};
    const char* refusal = settings_read_at(scratch, nullptr, name, &form, missing);
    failed_read = refusal && refusal != settings_not_regular && refusal != settings_too_large;
    if (!missing && !refusal) refusal = settings_save_refusal(form.form, beside_program);
    settings_kept_free(form);
    return refusal;
}

// Whether the file the save's exchange took out still is one it may write over.
bool still_settings_text(const char* taken_out, void* data) {
    bool missing = false, failed_read = false;
    return !judge_settings_file(taken_out, static_cast<SettingsSaveJudge*>(data)->beside_program,
                                missing, failed_read) &&
           !missing;
}

} // namespace

const char* settings_save(const Settings& s, const char* path, SettingsKept* kept,
                          SettingsSaveJudge* judge) {
    const char* const failed = "cannot write settings file";
    const char* rom = nullptr;
    if (kept && kept->refused_rom && same_folder(s, kept->loaded)) {
        // The file holds a folder the record could not take: while nothing changed, the file
        // stays as it is (unless it holds lines to mend); else its folder is written back. A
        // text that cannot be made is a failed save, not one with nothing changed.
        std::string now = settings_text(s, nullptr), loaded = settings_text(kept->loaded, nullptr);
        if (now.empty() || loaded.empty()) return failed;
        if (now == loaded && !kept->mend) return nullptr;
        rom = kept->refused_rom;
    }
    std::string text = settings_text(s, rom);
    if (text.empty()) return failed;
    std::string target;
    if (!link_target(path, target)) return failed;
    struct stat info;
    bool exists = stat(target.c_str(), &info) == 0;
    if (judge) {
        // What stands there now is judged as the start-up judges a settings file.
        bool missing = false;
        judge->failed_read = false;
        judge->refusal = exists ? judge_settings_file(target.c_str(), judge->beside_program,
                                                      missing, judge->failed_read)
                                : nullptr;
        if (judge->refusal) return judge->refusal;
        exists = exists && !missing;
    }
    if (exists && !S_ISREG(info.st_mode)) return failed;
    if (exists && read_only(target, info)) {
        errno = EACCES;
        return settings_read_only;
    }
    // The file is replaced by a new one under its name, which takes the old one's mode: its
    // owner and group are those of the user who saves, and another name hard-linked to the old
    // file goes on naming the old text (the save writes the file its own name leads to).
    FileReplace replace;
    FILE* f = file_replace_open(replace, target.c_str());
    if (!f) return failed;
    bool ok = (!exists || fchmod(fileno(f), info.st_mode & 07777) == 0) &&
              fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) {
        file_replace_abort(replace);
        return failed;
    }
    // Where nothing stood, nothing that appeared meanwhile is replaced; over the file judged,
    // nothing put there since.
    bool put_there = false;
    bool put = judge && exists ? file_replace_commit_over(replace, info.st_dev, info.st_ino,
                                                          still_settings_text, judge, put_there)
                               : file_replace_commit(replace, exists);
    if (put_there) return judge->refusal = "a file was put there during the run";
    if (!put) return failed;
    if (kept) {
        kept->loaded = s;
        kept->mend = false;
        if (!rom) settings_kept_free(*kept); // the folder changed: the new one is in the file
    }
    return nullptr;
}
