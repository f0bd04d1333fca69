// The command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"

namespace {

// Reads the command line into a HostOptions and works out how long to wait before the next frame.
// parse_command_line walks the arguments once from left to right, so a repeated option overrides
// the earlier one. Only a malformed frame number stops it, with a message built in the static
// buffer below; other mistakes are reported on stderr and parsing goes on. pacing_decide is
// independent of this: it keeps no state and works from the clock values passed in.
char option_error[160];

// A count of 0 or more in decimal digits only, at most 2,147,483,647.
bool parse_count(const char* text, int32_t& out) {
    if (!*text) return false;
    int64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Testing after each digit keeps v small enough that the next multiplication cannot
        // overflow 64 bits. "2147483648" fails on its last digit, and out is left unwritten.
        if (v > INT32_MAX) return false;
    }
    out = int32_t(v);
    return true;
}

// The options that are followed by a value (two for --shot).
bool takes_values(const char* option) {
    const char* names[] = {"--settings", "--frames", "--menu", "--inputs", "--shot",
                           "--menu-keys", "--record", "--practice", "--accuracy", "--crt"};
    for (const char* name : names)
        if (!strcmp(option, name)) return true;
    return false;
}

// The value that follows `option`. The table of options takes the next argument whatever it is,
// so one that is an option itself ("--record --frames 10" records into "--frames") is taken
// too, and said so: the option it names does not act.
const char* value_of(const char* option, const char* value) {
    if (!strncmp(value, "--", 2))
        fprintf(stderr, "vorlane: %s was taken as the value of %s\n", value, option);
    return value;
}

const char* refuse(const char* option, const char* value) {
    // The result points into the static buffer and holds until the next refusal. Quoting at most
    // 60 characters of the value keeps the message within its 160 bytes.
    snprintf(option_error, sizeof option_error,
             "%s needs a frame number of 0 or more (at most 2147483647), not \"%.60s\"", option,
             value);
    return option_error;
}

// Names each name of a "--menu-keys" list that is no SDL key name: the menu frame passes over
// it.
void name_unknown_menu_keys(const char* list) {
    for (const auto& [name, code] : menu_key_list(list))
        if (code == SDL_SCANCODE_UNKNOWN)
            fprintf(stderr,
                    "vorlane: --menu-keys %s is not a key name (SDL's names, such as Down, "
                    "Return, Escape); it is not pressed\n",
                    name.c_str());
}

} // namespace

std::vector<std::pair<std::string, SDL_Scancode>> menu_key_list(const char* list) {
    std::vector<std::pair<std::string, SDL_Scancode>> keys;
    std::string names = list; // the whole list: no name is cut
    // strtok writes into the text it splits, which is why it works on a copy. It skips empty
    // names, so "Down,,Return" gives two keys, but it does not trim spaces. Unknown names stay in
    // the list with SDL_SCANCODE_UNKNOWN.
    for (char* name = strtok(names.data(), ","); name; name = strtok(nullptr, ","))
        keys.emplace_back(name, SDL_GetScancodeFromName(name));
    return keys;
}

// Returns null on success, or the message of the first refused frame number; by then the options
// before it are already in o.
const char* parse_command_line(int argc, char** argv, HostOptions& o) {
    o = {};
    // Frame 0 is a valid choice, so -1 stands for "not given". The same goes for the overrides
    // below, where 0 is a real mode.
    o.frames_limit = o.shot_frame = o.menu_frame = -1;
    o.crt_override = o.accuracy_override = -1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool one = i + 1 < argc, two = i + 2 < argc;
        if (!strcmp(a, "--settings") && one) {
            o.settings_path = value_of(a, argv[++i]);
        } else if ((!strcmp(a, "--frames") || !strcmp(a, "--menu")) && one) {
            // The third character tells "--frames" from "--menu", the two options that share this
            // branch.
            int32_t& field = a[2] == 'f' ? o.frames_limit : o.menu_frame;
            // The value does not pass through value_of: an option in its place is no number and is
            // refused here.
            if (!parse_count(argv[i + 1], field)) return refuse(a, argv[i + 1]);
            ++i;
        } else if (!strcmp(a, "--hidden")) {
            o.hidden = true;
        } else if (!strcmp(a, "--no-sound")) {
            o.no_sound = true;
        } else if (!strcmp(a, "--inputs") && one) {
            o.inputs_path = value_of(a, argv[++i]);
        } else if (!strcmp(a, "--shot") && two) {
            if (!parse_count(argv[i + 1], o.shot_frame)) return refuse(a, argv[i + 1]);
            o.shot_path = value_of(a, argv[i + 2]);
            // A screenshot run implies --hidden.
            o.hidden = true;
            i += 2;
        } else if (!strcmp(a, "--menu-keys") && one) {
            o.menu_keys = value_of(a, argv[++i]);
            name_unknown_menu_keys(o.menu_keys);
        } else if (!strcmp(a, "--record") && one) {
            o.record_path = value_of(a, argv[++i]);
        } else if (!strcmp(a, "--practice") && one) {
            const char* v = value_of(a, argv[++i]);
            if (v[0] >= '1' && v[0] <= '5' && v[1] == 0) o.practice_option = v[0] - '0';
            else
                fprintf(stderr,
                        "vorlane: --practice %s is not a stage (1, 2, 3, 4, 5); "
                        "there is no practice start\n",
                        v);
        } else if (!strcmp(a, "--update-test")) {
            o.update_test = true;
        } else if (!strcmp(a, "--accuracy") && one) {
            const char* v = value_of(a, argv[++i]);
            // Anything but "board" gives 0, so a misspelt mode still overrides the setting; the
            // test below adds only the message.
            o.accuracy_override = !strcmp(v, "board") ? 1 : 0;
            if (strcmp(v, "board") && strcmp(v, "mame"))
                fprintf(stderr,
                        "vorlane: --accuracy %s is not an accuracy mode (board, mame); "
                        "mame is used\n",
                        v);
        } else if (!strcmp(a, "--crt") && one) {
            const char* v = value_of(a, argv[++i]);
            const char* names[] = {"off", "scanlines", "arcade", "pvm"};
            bool known = false;
            for (int m = 0; m < 4; ++m)
                if (!strcmp(v, names[m])) {
                    // The position in names is the mode number, so the order of that list matters.
                    // An unknown name leaves the override as it was.
                    o.crt_override = m;
                    known = true;
                }
            if (!known)
                fprintf(stderr,
                        "vorlane: --crt %s is not a CRT mode (off, scanlines, arcade, pvm); "
                        "the setting stays\n",
                        v);
        } else if (a[0] != '-') {
            o.rom_path_argument = a;
        } else if (takes_values(a)) {
            // A known option gets here when too few arguments follow it, because its own branch
            // above requires them.
            fprintf(stderr, "vorlane: ignoring option %s without its value\n", a);
        } else {
            fprintf(stderr, "vorlane: ignoring unknown option %s\n", a);
        }
    }
    return nullptr;
}

PacingDecision pacing_decide(uint64_t deadline, uint64_t now, double frequency) {
    double period = frequency / 58.0;
    // The new deadline is counted from the old one, not from now, so a small delay does not shift
    // later frames. With frequency 1,000,000 the period is 17241.38 ticks and the deadline moves
    // on by 17241.
    PacingDecision d = {deadline + uint64_t(period + 0.5), 0, false};
    if (now >= d.deadline) {
        // Up to four periods late, the deadline is kept and the next frames run without waiting
        // until they have caught up. Beyond that the schedule restarts from now, so a long stall
        // is not followed by a burst of frames.
        if (double(now - d.deadline) > 4.0 * period) d.deadline = now; // no catching up
        return d;
    }
    double remaining = double(d.deadline - now) * 1000.0 / frequency;
    // A sleep may overrun, so it ends about a millisecond early and spinning covers the rest: with
    // 10 ms left it sleeps 9. At 2 ms or less it only spins.
    if (remaining > 2.0) d.sleep_ms = uint32_t(remaining - 1.0);
    d.spin = true;
    return d;
}
