// Start-up: the command line, SDL, the paths, the settings, the ROM set, the board, the window
// and the audio device, up to the first frame.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/audio.h"
#include "host/program.h"
#include "host/replays.h"
#include "media/output_file.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr uint32_t top_score_bytes = 4;

// Prints a start-up failure and gives the exit code.
int fail(const char* format, const char* detail) {
    fprintf(stderr, "vorlane: ");
    fprintf(stderr, format, detail);
    fputc('\n', stderr);
    return 1;
}

void read_top_score_file(HostState& h) {
    FILE* f = open_regular_file(h.top_score_path);
    if (!f) return;
    uint8_t bytes[top_score_bytes + 1];
    size_t n = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    if (n != top_score_bytes) return;
    // A value the game could never have written (not packed BCD, or above its seven-digit cap)
    // counts as no file: it is neither restored nor kept against a new top score.
    if (!top_score_value_valid(bytes)) return;
    memcpy(h.top_score_file_value, bytes, top_score_bytes);
    h.top_score_file_loaded = true;
}

// The ROM search in its order; true when the set is complete. A path given on the command line
// that is empty or names nothing is said so: the set is then looked for in the other places.
bool search_rom_set(HostState& h) {
    struct stat there;
    const char* given = h.options.rom_path_argument;
    if (given && !*given) {
        fprintf(stderr, "vorlane: cannot look at \"\": the path is empty (the ROM set is "
                        "searched for elsewhere)\n");
    } else if (given && stat(given, &there) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fprintf(stderr, "vorlane: no file or folder at %s (the ROM set is searched for "
                            "elsewhere)\n", given);
        else
            fprintf(stderr, "vorlane: cannot look at %s: %s (the ROM set is searched for "
                            "elsewhere)\n", given, strerror(errno));
    }
    char rom[1100], up[1100];
    snprintf(rom, sizeof rom, "%s/rom", h.base_path);
    snprintf(up, sizeof up, "%s/../../rom", h.base_path);
    const char* list[] = {h.options.rom_path_argument, h.settings.rom_folder, h.base_path, rom, up,
                          "rom", "."};
    for (const char* place : list) {
        if (rom_set_missing(h.rom_set, nullptr, 0) == 0) break;
        if (place && *place) rom_set_search(h.rom_set, place);
    }
    return rom_set_missing(h.rom_set, nullptr, 0) == 0;
}

// What stood in the way of the images still missing, each named on its line before the list
// of them.
void name_why_images_are_missing(const RomSet& set) {
    // An archive that is cut short or corrupt is why its images are missing: it is named.
    for (const char* archive : set.damaged_archives)
        if (archive[0])
            fprintf(stderr, "vorlane: the archive %s is damaged (cut short or corrupt)\n",
                    archive);
    // So is a member packed by a method the reader does not know: it is named with it.
    for (int row = 0; row < rom_image_count; ++row) {
        const RomUnpackable& u = set.unpackable[row];
        if (set.found[row] || !u.member[0]) continue;
        char number[32];
        const char* method = zip_method_name(u.method);
        if (!method) snprintf(number, sizeof number, "method %u", unsigned(u.method));
        fprintf(stderr, "vorlane: the archive %s holds %s packed by %s, which this program "
                        "cannot unpack\n", u.archive, u.member, method ? method : number);
    }
    // And a member stored with a packed size other than its size: it is named as damaged.
    for (int row = 0; row < rom_image_count; ++row) {
        const RomDamagedMember& d = set.damaged_members[row];
        if (set.found[row] || !d.member[0]) continue;
        fprintf(stderr, "vorlane: the archive %s is damaged: its member %s is stored with a "
                        "packed size other than its size\n", d.archive, d.member);
    }
    if (set.unsearched_folder[0])
        fprintf(stderr, "vorlane: the paths in %s are too long to search (at most 1023 "
                        "characters)\n", set.unsearched_folder);
    // And a place of the search that stands there but could not be opened or entered.
    for (int i = 0; i < set.unreadable_count; ++i) {
        const RomUnreadable& u = set.unreadable[i];
        fprintf(stderr, u.folder ? "vorlane: cannot enter the folder %s: %s\n"
                                 : "vorlane: cannot read %s: %s\n",
                u.path, strerror(u.error));
    }
}

// The list of the images still missing, which ends a run without a window.
void report_missing_rom_files(const HostState& h) {
    char names[512];
    rom_set_missing(h.rom_set, names, sizeof names);
    fprintf(stderr, "vorlane: missing ROM files: %s", names);
    // A rom line the settings file holds before any section may be why.
    if (h.settings_kept.stray_rom_line)
        fprintf(stderr, " (the rom line on %s:%ld stands before any section and is not read: "
                        "it belongs under [files])", h.settings_path,
                h.settings_kept.stray_rom_line);
    fputc('\n', stderr);
}

// SDL falls back to a driver that shows nothing when no display can be reached; a run the user
// did not ask to be windowless has nowhere to go then.
bool landed_without_display() {
    const char* chosen = getenv("SDL_VIDEODRIVER");
    if (chosen && chosen[0]) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
}

// The loop runs at least one frame, and with "--frames M" none from frame M on: a shot frame
// after the last one would never be taken.
bool shot_is_reached(const HostState& h) {
    if (h.options.shot_frame < 0 || h.options.frames_limit < 0) return true;
    uint64_t first = h.host_frame_counter;
    uint64_t end =
        uint64_t(h.options.frames_limit) > first ? uint64_t(h.options.frames_limit) : first + 1;
    return uint64_t(h.options.shot_frame) < end;
}

// Without XDG_RUNTIME_DIR (and no WAYLAND_DISPLAY path) no Wayland display can be reached, and
// trying one makes the Wayland library print a line the player can do nothing about: SDL is
// then given its other video drivers, in its own order.
void skip_unreachable_wayland() {
    const char* chosen = getenv("SDL_VIDEODRIVER");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((chosen && chosen[0]) || (runtime && runtime[0]) || (wayland && wayland[0] == '/')) return;
    char list[256] = "";
    size_t used = 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || !strcmp(name, "wayland")) continue;
        int n = snprintf(list + used, sizeof list - used, "%s%s", used ? "," : "", name);
        if (n < 0 || size_t(n) >= sizeof list - used) return; // leave SDL to its own choice
        used += size_t(n);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list);
}

// A value left out makes the next argument the path of the option before it ("--shot 5
// vorlane.zip"): a picture, a recording or the settings named at a file the program reads or
// writes as something else, at a file of another kind or at an empty path is refused
// (output_clash), once the ROM set's files are known and before anything is written over,
// with the path and the reason. False when the run is refused; `settings_clear`
// tells whether the settings may still be saved (a folder the drop window handed back is).
bool outputs_clear(HostState& h, bool& settings_clear) {
    const struct {
        const char* path;
        ProgramOutput output;
        const char* refused;
    } outputs[] = {
        {h.options.shot_path, ProgramOutput::picture, "vorlane: cannot write %s: %s\n"},
        {h.options.record_path, ProgramOutput::recording, "vorlane: cannot record %s: %s\n"},
        {h.files.settings_path, ProgramOutput::settings,
         "vorlane: cannot use %s as the settings file: %s\n"},
    };
    bool clear = true;
    settings_clear = true;
    for (const auto& o : outputs)
        if (const char* reason = output_judge(h, o.path, o.output)) {
            fprintf(stderr, o.refused, *o.path ? o.path : "\"\"", reason); // an empty one as ""
            clear = false;
            if (o.output == ProgramOutput::settings) settings_clear = false;
        }
    return clear;
}

// The settings file is the one beside the program, however "--settings" names it: the same
// file (device and inode) as vorlane.ini in the program's folder. errno stays as it was (a
// failed save's reason is named after this).
bool settings_beside_program(const HostState& h) {
    if (!h.options.settings_path) return true;
    int reason = errno;
    char beside[1100];
    struct stat given, own;
    bool same = build_path(beside, "%s/vorlane.ini", h.base_path) &&
                stat(h.settings_path, &given) == 0 && stat(beside, &own) == 0 &&
                given.st_dev == own.st_dev && given.st_ino == own.st_ino;
    errno = reason;
    return same;
}

// Says what start-up has to say of the settings file on standard error, and shows the
// weightiest of it in the message bar: a player who started the program from a menu sees no
// terminal.
void say_settings_notices(const SettingsNotices& notices) {
    for (const SettingsNotice& notice : notices) fputs(notice.line.c_str(), stderr);
    if (const char* bar = settings_notices_bar(notices)) show_message(bar);
}

// Removes what a killed run left half-written in the folders of the run's record the program
// saves into: its own, the replays and states folders and the settings file's folder
// (platform/files.h).
void remove_left_temporaries(const HostState& h) {
    const char* folders[run_files_max];
    int n = run_files_written_in(h, folders, run_files_max);
    time_t now = time(nullptr);
    for (int i = 0; i < n; ++i) remove_abandoned_temporaries(folders[i], now);
}

} // namespace

const char* settings_notices_bar(const SettingsNotices& notices) {
    const char* const by_weight[] = {settings_bar_line_not_read, settings_bar_file_not_read,
                                     settings_bar_not_saved};
    auto weight = [&](const char* bar) {
        for (int w = 2; w >= 0; --w)
            if (bar == by_weight[w]) return w + 1;
        return 0;
    };
    const char* shown = nullptr;
    int shown_weight = -1;
    for (const SettingsNotice& notice : notices)
        if (weight(notice.bar) > shown_weight) {
            shown = notice.bar;
            shown_weight = weight(notice.bar);
        }
    return shown;
}

int video_init_from_set(VideoState& video, const RomSet& set) {
    RomVideoRegions rv = rom_set_video_regions(set);
    VideoRegions vr;
    vr.characters = {rv.characters, characters_region_size};
    vr.tiles_a = {rv.tiles_a, tiles_a_region_size};
    vr.tiles_b = {rv.tiles_b, tiles_b_region_size};
    vr.sprites_a = {rv.sprites_a, sprites_a_region_size};
    vr.sprites_b = {rv.sprites_b, sprites_b_region_size};
    vr.priority_prom = {rv.priority_prom, priority_prom_size};
    return video_init(video, vr);
}

// Releases what a failed start-up created and gives exit code 1.
int abandon_start_up() {
    recorder_stop(); // a recording begun before the failure is closed whole
    audio_output_close();
    release_board_and_window();
    settings_kept_free(host.settings_kept);
    return 1;
}

int start_up(int argc, char** argv) {
    HostState& h = host;
    run_files_free(h.files); // what a run before left (tests run several)
    memset(&h, 0, sizeof h); // a clean record for every run, also when tests run several
    if (const char* error = parse_command_line(argc, argv, h.options)) return fail("%s", error);
    // A run without sound, a hidden one among them, leaves the audio subsystem alone: no sound
    // server is contacted (one that cannot be reached would print its error).
    uint32_t subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    if (!h.options.no_sound && !h.options.hidden) subsystems |= SDL_INIT_AUDIO;
    skip_unreachable_wayland();
    if (SDL_Init(subsystems) != 0) return fail("SDL_Init failed: %s", SDL_GetError());
    take_hang_up_as_quit();
    if (!h.options.hidden && landed_without_display()) {
        fail("%s", "no display to open the window on");
        return abandon_start_up();
    }
    char* base = SDL_GetBasePath();
    const char* path_error = derive_paths(h, base ? base : ".");
    SDL_free(base);
    if (path_error) {
        fail("%s", path_error);
        return abandon_start_up();
    }
    // The copies the last installation left go first, and their lines with them: a line the
    // record could not take would otherwise stand in the way of every later start.
    updater_cleanup_old(h.base_path_slash);
    // The run's files, the settings file as it is read among them, also when no save may
    // replace it.
    if (const char* error = run_files_build(h, argc > 0 ? argv[0] : nullptr)) {
        fail("%s", error);
        return abandon_start_up();
    }
    remove_left_temporaries(h);
    input_log_init();
    settings_defaults(h.settings);
    // A missing file is written with the defaults, once its path is judged clear (a refused
    // one stays missing; outputs_clear names the refusal); failing that is named like any
    // failed save. A file that is there but refused (not a regular file, too large,
    // unreadable) or one that is not the program's own settings text is left as it is:
    // nothing is saved over it (`settings_refusal`; its path is kept). One that is read-only
    // is named, and each save tries it again.
    // A run that presses menu keys for a picture steps the settings in place: it reads the file
    // but never writes it, not even when it is missing, so the file stays as it was found.
    bool keep_settings_file = h.options.menu_keys != nullptr;
    bool settings_there = access(h.settings_path, F_OK) == 0;
    bool settings_missing = !settings_there && (errno == ENOENT || errno == ENOTDIR);
    // A missing file is none the ROM set could be read from: it is judged before the search.
    bool settings_read = settings_there;
    if (!keep_settings_file && !settings_there)
        settings_read = !settings_missing ||
                        !output_clash(h, h.files.settings_path, ProgramOutput::settings);
    errno = 0;
    const char* settings_error = nullptr;
    // What is said of the settings file, as it is read and judged, waits for its path to be
    // judged (outputs_clear): a path the run is refused for is named by that refusal alone.
    // The reading says of the lines it does not take whether a save writes over them.
    SettingsNotices settings_said;
    h.settings_kept.notices = &settings_said;
    h.settings_kept.beside_program = settings_beside_program(h);
    if (settings_read)
        settings_error = settings_load(h.settings, h.settings_path, nullptr, &h.settings_kept);
    int settings_errno = errno; // why a missing file could not be made
    h.settings_kept.notices = nullptr;
    const std::string settings_path = h.settings_path;
    if (settings_error && !strcmp(settings_error, "cannot write settings file")) {
        // The missing file could not be made: named as a failed save is, with the others.
        int reason = settings_errno ? settings_errno : EIO;
        settings_said.push_back({"vorlane: cannot write " + settings_path + ": " +
                                     strerror(reason) + "\n",
                                 settings_bar_not_saved});
        h.settings_failure_reported = true;
    } else if (settings_error) {
        settings_said.push_back({"vorlane: " + std::string(settings_error) + ": " +
                                     settings_path +
                                     " (the default settings are used and not saved)\n",
                                 settings_bar_file_not_read});
        h.settings_refusal = settings_error;
    } else if (keep_settings_file) {
        h.settings_refusal = "a run that presses menu keys leaves the settings file as it was";
    } else if (const char* reason = settings_read ? settings_save_refusal(
                                                        h.settings_kept.form,
                                                        h.settings_kept.beside_program)
                                                  : nullptr) {
        // Its lines that parse are used; the file is another's, or damaged where a save would
        // write defaults over the player's lines.
        settings_said.push_back({"vorlane: settings are read from " + settings_path +
                                     " but never saved there: " + reason + "\n",
                                 settings_bar_not_saved});
        h.settings_refusal = reason;
    } else if (settings_file_read_only(h.settings_path)) {
        // Saves are still tried, as for a folder that cannot be written: one made once the file
        // is writable saves the settings.
        settings_said.push_back({"vorlane: " + std::string(settings_read_only) + ": " +
                                     settings_path +
                                     " (changed settings are not saved while it is "
                                     "read-only)\n",
                                 settings_bar_not_saved});
        h.settings_failure_reported = true;
    } else if (char folder[1024];
               (settings_error = settings_folder_unwritable(h.settings_path, folder,
                                                            sizeof folder))) {
        // Saves are still tried: one that works once the folder can be written saves the
        // settings. This notice names the failure, so that a failed save says nothing more.
        settings_said.push_back({"vorlane: " + std::string(settings_error) + ": " + folder +
                                     " (changed settings are not saved while it cannot be "
                                     "written)\n",
                                 settings_bar_not_saved});
        h.settings_failure_reported = true;
    }
    read_top_score_file(h);
    if (!h.options.hidden && (h.settings.check_updates || h.options.update_test))
        updater_start_check(h.base_path_slash, updater_repository(), updater_package_suffix(),
                            h.options.update_test ? "0.0.0" : program_version());

    if (rom_set_alloc(h.rom_set) != 0) return abandon_start_up();
    char dropped[sizeof h.settings.rom_folder] = "";
    if (!search_rom_set(h)) {
        // A run that ends here never judges the settings path: what is said of the settings
        // file comes first.
        if (h.options.hidden) say_settings_notices(settings_said);
        name_why_images_are_missing(h.rom_set);
        if (h.options.hidden) {
            report_missing_rom_files(h);
            return abandon_start_up();
        }
        char install[1100];
        // Never taken: the path fits.
        if (!build_path(install, "%s/rom", h.base_path)) return abandon_start_up();
        if (!rom_drop_window(h.rom_set, install, dropped, sizeof dropped)) {
            // Closed without a set: the settings path is never judged either.
            say_settings_notices(settings_said);
            return abandon_start_up();
        }
    }
    run_files_take_rom_set(h);
    bool settings_clear = true;
    bool clear = outputs_clear(h, settings_clear);
    if (settings_clear) say_settings_notices(settings_said);
    // The folder the player dropped is kept also when a picture or a recording is refused:
    // only a settings path that names a file read is never written.
    if (dropped[0] && settings_clear) {
        memcpy(h.settings.rom_folder, dropped, sizeof dropped); // the window kept it whole
        save_settings(h);
    }
    if (!clear) return abandon_start_up();

    if (rom_set_descramble(h.rom_set) != 0) {
        fail("%s", "not enough memory to prepare the graphics");
        return abandon_start_up();
    }
    if (video_init_from_set(h.video, h.rom_set) != 0) {
        fail("%s", "failed to initialize video");
        return abandon_start_up();
    }
    RomSoundRegions rs = rom_set_sound_regions(h.rom_set);
    SoundRegions sr = {rs.sound_program, rs.adpcm_1, rs.adpcm_2};
    soundboard_init(&h.sound_board, &sr);

    h.sound_board.sample_sink = sample_sink;
    h.sound_board.user = nullptr;
    board_state.sound_command_hook = forward_sound_command;
    board_runtime.irq_hook = count_game_interrupt;
    soundboard_set_reset_after_load_notice(say_sound_board_reset);

    if (const char* error = m68k_runtime_init(h.rom_set.program)) {
        fail("%s", error);
        return abandon_start_up();
    }
    h.program_rom_crc = crc32(h.rom_set.program, program_rom_size);
    set_fatal_stop_cleanup(finish_before_fatal_stop);

    if (h.options.inputs_path) {
        if (!*h.options.inputs_path) {
            fprintf(stderr, "vorlane: cannot read \"\": the path is empty\n");
            return abandon_start_up();
        }
        errno = 0;
        if (const char* error = replay_read(h.options.inputs_path)) {
            int reason = errno;
            if (error != replay_not_regular && error != replay_too_large)
                error = strerror(reason ? reason : EIO);
            fprintf(stderr, "vorlane: cannot read %s: %s\n", h.options.inputs_path, error);
            return abandon_start_up();
        }
    }

    const Settings& s = h.settings;
    // A shown window fits the usable part of the display it opens on; the setting is kept.
    SDL_Rect usable = {0, 0, 0, 0};
    if (!h.options.hidden && SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    WindowSize size = window_open_size(s.panels, s.scale, usable.w, usable.h);
    int width = size.w, height = size.h;
    // The window opens hidden and is shown once its renderer is made: an OpenGL renderer puts
    // a window of its own kind in place of the first, so a window shown at once would come up
    // empty, go again and leave a second one in its place.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (s.fullscreen && !h.options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    char window_title[64];
    snprintf(window_title, sizeof window_title, "Vorlane Trevik v%s", program_version());
    h.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!h.window) {
        fail("SDL_CreateWindow failed: %s", SDL_GetError());
        return abandon_start_up();
    }
    uint32_t renderer_flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (s.vsync && !h.options.hidden) renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
    h.renderer = SDL_CreateRenderer(h.window, -1, renderer_flags);
    if (!h.renderer)
        h.renderer =
            SDL_CreateRenderer(h.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!h.renderer) {
        fail("SDL_CreateRenderer failed: %s", SDL_GetError());
        return abandon_start_up();
    }
    struct {
        SDL_Texture** texture;
        int w, h;
        bool linear;
    } textures[] = {{&h.main_texture, portrait_width, portrait_height, false},
                    {&h.panel_texture_left, panel_width, panel_height, true},
                    {&h.panel_texture_right, panel_width, panel_height, true}};
    for (auto& t : textures) {
        *t.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, t.w, t.h);
        if (!*t.texture) {
            fail("SDL_CreateTexture failed: %s", SDL_GetError());
            return abandon_start_up();
        }
        SDL_SetTextureBlendMode(*t.texture, SDL_BLENDMODE_NONE);
        if (t.linear) SDL_SetTextureScaleMode(*t.texture, SDL_ScaleModeLinear);
    }

    h.speed_factor = 1.0;
    if (!h.options.hidden) {
        SDL_DisplayMode mode;
        if (s.sync == 1 && s.vsync && SDL_GetCurrentDisplayMode(0, &mode) == 0 &&
            mode.refresh_rate > 0) {
            h.vsync_paced = true;
            h.speed_factor = mode.refresh_rate / 58.0;
        }
        if (!h.options.no_sound && s.sound_enabled)
            h.audio_open = audio_output_open(s.volume, s.latency);
    }

    // The recording starts before the board reset and a practice start, so that it holds the
    // start's sound too.
    if (h.options.record_path) {
        char error[160];
        if (!start_recording(h.options.record_path, error, sizeof error))
            fprintf(stderr, "vorlane: cannot record %s: %s\n", h.options.record_path,
                    error[0] ? error : "error");
    }

    refresh_controllers();
    board_reset_host();
    // Shown with a frame in it at once, before a practice start runs: the window is never seen
    // without a picture.
    h.measured_fps = 58.0;
    if (!h.options.hidden) {
        show_window_lit(h.window, h.renderer, draw_empty_frame);
        present_frame(nullptr);
    }
    int32_t shot_asked = h.options.shot_frame;
    if (h.options.practice_option >= 1 && h.options.practice_option <= 5) {
        practice_start(h.options.practice_option - 1, 0, 0);
        if (h.options.shot_frame >= 0) h.options.shot_frame += int32_t(h.host_frame_counter);
    }
    if (!shot_is_reached(h)) {
        fprintf(stderr, "vorlane: --shot %d is never reached: --frames %d ends the run first\n",
                int(shot_asked), int(h.options.frames_limit));
        return abandon_start_up();
    }
    loop_goes_on_from_now();
    return 0;
}
