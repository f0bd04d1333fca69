// Start-up, the frame loop and shutdown.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/audio.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/files.h"
#include "platform/process.h"

HostState host;

namespace {

constexpr uint32_t top_score_bytes = 4;

// Prints a start-up failure and gives the exit code.
int fail(const char* format, const char* detail) {
    fprintf(stderr, "vorlane: ");
    fprintf(stderr, format, detail);
    fputc('\n', stderr);
    return 1;
}

// Writes the formatted path into `out`; false when it does not fit whole.
template <size_t N> bool build_path(char (&out)[N], const char* format, const char* part) {
    int n = snprintf(out, N, format, part);
    return n >= 0 && size_t(n) < N;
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

// Saves the settings; a failure is named on standard error. A settings file that was refused
// at start-up (no path left) is not written.
void save_settings(HostState& h) {
    if (!h.settings_path[0]) return;
    errno = 0;
    if (settings_save(h.settings, h.settings_path)) report_write_failure(h.settings_path);
}

// The ROM search in its order; true when the set is complete.
bool search_rom_set(HostState& h) {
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

RecordingOptions recording_options() {
    const Settings& s = host.settings;
    return {s.aspect == 0, s.smooth, host.options.crt_override >= 0 ? host.options.crt_override : s.crt,
            s.panels};
}

int recording_height() { return host.settings.recording == 1 ? 1440 : 1080; }

bool start_recording(const char* path, char* error, size_t size) {
    RecordingOptions o = recording_options();
    error[0] = 0;
    return recorder_start(path, recording_height(), &o, error, size) != 0;
}

void toggle_recording() {
    if (recorder_is_active()) {
        show_message(recorder_stop() ? "RECORDING STOPPED" : "RECORDING ERROR");
        return;
    }
    time_t now = time(nullptr);
    tm local = {};
    localtime_r(&now, &local);
    char path[1200], error[160];
    snprintf(path, sizeof path, "%s/vorlane-%04d%02d%02d-%02d%02d%02d.%s", host.base_path,
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             local.tm_sec, host.settings.recording == 2 ? "avi" : "mp4");
    if (!start_recording(path, error, sizeof error)) {
        fprintf(stderr, "vorlane: cannot record %s: %s\n", path, error[0] ? error : "error");
        show_message("CANNOT RECORD");
    } else if (host.settings.recording == 2) show_message("RECORDING AVI");
    else if (recording_height() >= 1440) show_message("RECORDING 1440P");
    else show_message("RECORDING 1080P");
}

void open_menu_now() {
    replay_list_refresh();
    open_menu();
    host.menu_open = true;
    audio_pause(true);
}

void resume_audio_to_match() { audio_pause(host.paused); }

void reset_from_user() {
    replay_discard_live();
    replay_drop_loaded();
    host.reset_pending = true;
}

void apply_fullscreen() {
    SDL_SetWindowFullscreen(host.window, host.settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void hotkey(SDL_Scancode code) {
    HostState& h = host;
    int binding = -1;
    for (int k = key_menu; k <= key_quit && binding < 0; ++k)
        for (int32_t c : h.settings.keys[k].scancodes)
            if (c != 0 && c == code) binding = k;
    char text[64];
    switch (binding) {
    case key_menu: open_menu_now(); break;
    case key_pause:
        h.paused = !h.paused;
        audio_pause(h.paused);
        break;
    case key_save_state: state_slot_save(h.settings.state_slot); break;
    case key_load_state:
        state_slot_load(h.settings.state_slot);
        h.pacing_deadline = SDL_GetPerformanceCounter();
        break;
    case key_state_slot:
        h.settings.state_slot = h.settings.state_slot % 8 + 1;
        snprintf(text, sizeof text, "STATE SLOT %d", h.settings.state_slot);
        show_message(text);
        break;
    case key_reset:
        reset_from_user();
        show_message("BOARD RESET");
        break;
    case key_fullscreen:
        h.settings.fullscreen = !h.settings.fullscreen;
        apply_fullscreen();
        break;
    case key_record: toggle_recording(); break;
    case key_quit: h.quit_requested = true; break;
    default: break;
    }
}

void close_menu_running() {
    host.menu_open = false;
    host.paused = false;
    audio_pause(false);
    host.pacing_deadline = SDL_GetPerformanceCounter();
}

void menu_event(const SDL_Event& event) {
    HostState& h = host;
    int changes = 0;
    int action = menu_handle_event(event, h.settings, changes);
    if (changes & menu_changed_fullscreen) apply_fullscreen();
    if (changes & menu_changed_volume) audio_set_volume(h.settings.volume);
    if (changes & menu_changed_accuracy) {
        draw_due_picture();
        set_mix_mode(h.video, h.settings.accuracy);
    }
    switch (action) {
    case menu_action_resume:
        h.menu_open = false;
        resume_audio_to_match();
        save_settings(h);
        break;
    case menu_action_reset:
        h.menu_open = false;
        h.paused = false;
        audio_pause(false);
        save_settings(h);
        reset_from_user();
        break;
    case menu_action_quit:
        save_settings(h);
        h.quit_requested = true;
        break;
    case menu_action_save_state:
        state_slot_save(h.settings.state_slot);
        h.menu_open = false;
        resume_audio_to_match();
        break;
    case menu_action_load_state:
        state_slot_load(h.settings.state_slot);
        close_menu_running();
        break;
    case menu_action_practice: {
        PracticeChoice c = menu_practice_choice();
        practice_start(c.stage, c.lives, c.balls);
        close_menu_running();
        break;
    }
    case menu_action_play_replay: {
        int index = menu_selected_replay();
        if (index < 0 || index >= replay_count()) break;
        char path[1200];
        snprintf(path, sizeof path, "%.1023s/%.160s.inp", h.replays_dir, replay_list_name(index));
        if (replay_read(path)) break;
        h.replay_playing = true;
        h.menu_open = false;
        h.paused = false;
        audio_pause(false);
        h.reset_pending = true;
        show_message("PLAYING REPLAY");
        break;
    }
    case menu_action_delete_replay: {
        int index = menu_selected_replay();
        if (index < 0 || index >= replay_count()) break;
        replay_delete_selected(index);
        replay_list_refresh();
        menu_select_replay(index > 0 ? index - 1 : 0);
        break;
    }
    case menu_action_keep_replay:
        replay_keep_live();
        h.menu_open = false;
        audio_pause(false);
        break;
    case menu_action_discard_replay:
        replay_discard_live();
        h.menu_open = false;
        audio_pause(false);
        break;
    default: break;
    }
}

void poll_events() {
    HostState& h = host;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            h.quit_requested = true;
            return;
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            refresh_controllers();
        } else if (h.menu_open) {
            menu_event(e);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            note_key_tap(e.key.keysym.scancode);
            hotkey(e.key.keysym.scancode);
        } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            note_button_tap(e.cbutton.which, e.cbutton.button);
            for (const PadInput& in : h.settings.menu_pad.inputs)
                if (in.kind == 1 && in.code == e.cbutton.button) {
                    open_menu_now();
                    break;
                }
        }
    }
}

// The "--menu" frame: the menu is built and fed its keys; it shows on this frame only.
void menu_shot_frame() {
    HostState& h = host;
    replay_list_refresh();
    open_menu();
    if (!h.options.menu_keys) return;
    char list[256];
    snprintf(list, sizeof list, "%s", h.options.menu_keys);
    for (char* name = strtok(list, ","); name; name = strtok(nullptr, ",")) {
        SDL_Scancode code = SDL_GetScancodeFromName(name);
        if (code == SDL_SCANCODE_UNKNOWN) continue;
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        int changes = 0;
        menu_handle_event(e, h.settings, changes);
    }
}

// A fatal stop of the game or sound program ends the process at once: first the live replay
// log goes, the recording is finished so that it plays, and the settings are saved.
void finish_before_fatal_stop() {
    replay_discard_live();
    recorder_stop();
    save_settings(host);
}

// The controllers, textures, renderer, window, video state and ROM set, in reverse order of
// creation, then SDL itself.
void release_board_and_window() {
    HostState& h = host;
    set_fatal_stop_cleanup(nullptr);
    close_controllers();
    present_release();
    if (h.renderer) SDL_DestroyRenderer(h.renderer);
    if (h.window) SDL_DestroyWindow(h.window);
    h.renderer = nullptr;
    h.window = nullptr;
    video_free(h.video);
    rom_set_free(h.rom_set);
    updater_shutdown();
    SDL_Quit();
}

void shut_down(char** argv) {
    HostState& h = host;
    replay_discard_live();
    recorder_stop();
    audio_output_close();
    save_settings(h);
    input_log_free();
    replay_drop_loaded();
    release_board_and_window();
    if (h.relaunch_pending) relaunch_program(argv);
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
    uint64_t end = uint64_t(h.options.frames_limit) > first ? uint64_t(h.options.frames_limit) : first + 1;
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

// Releases what a failed start-up created and gives exit code 1.
int abandon_start_up() {
    recorder_stop(); // a recording begun before the failure is closed whole
    audio_output_close();
    release_board_and_window();
    return 1;
}

int start_up(int argc, char** argv) {
    HostState& h = host;
    memset(&h, 0, sizeof h); // a clean record for every run, also when tests run several
    if (const char* error = parse_command_line(argc, argv, h.options)) return fail("%s", error);
    // A run without sound leaves the audio subsystem alone: no sound server is contacted.
    uint32_t subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    if (!h.options.no_sound) subsystems |= SDL_INIT_AUDIO;
    skip_unreachable_wayland();
    if (SDL_Init(subsystems) != 0) return fail("SDL_Init failed: %s", SDL_GetError());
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
    updater_cleanup_old(h.base_path_slash);
    input_log_init();
    settings_defaults(h.settings);
    // A missing file is written with the defaults; failing that is named like any failed save.
    // A run that presses menu keys for a picture steps the settings in place: it reads the file
    // but never writes it, not even when it is missing, so the file stays as it was found.
    bool keep_settings_file = h.options.menu_keys != nullptr;
    errno = 0;
    const char* settings_error = nullptr;
    if (!keep_settings_file || access(h.settings_path, F_OK) == 0)
        settings_error = settings_load(h.settings, h.settings_path, nullptr);
    if (settings_error && !strcmp(settings_error, "cannot write settings file"))
        report_write_failure(h.settings_path);
    if (settings_error == settings_not_regular || settings_error == settings_too_large) {
        fprintf(stderr, "vorlane: %s: %s (the default settings are used and not saved)\n",
                settings_error, h.settings_path);
        h.settings_path[0] = 0; // nothing is written over it
    }
    if (keep_settings_file) h.settings_path[0] = 0;
    read_top_score_file(h);
    if (!h.options.hidden && (h.settings.check_updates || h.options.update_test))
        updater_start_check(h.base_path_slash, updater_repository(), updater_package_suffix(),
                            h.options.update_test ? "0.0.0" : program_version());

    if (rom_set_alloc(h.rom_set) != 0) return abandon_start_up();
    if (!search_rom_set(h)) {
        if (h.options.hidden) {
            char names[512];
            rom_set_missing(h.rom_set, names, sizeof names);
            fprintf(stderr, "vorlane: missing ROM files: %s\n", names);
            return abandon_start_up();
        }
        char install[1100], folder[sizeof h.settings.rom_folder];
        if (!build_path(install, "%s/rom", h.base_path)) return abandon_start_up(); // never: it fits
        if (!rom_drop_window(h.rom_set, install, folder, sizeof folder)) return abandon_start_up();
        if (folder[0]) {
            memcpy(h.settings.rom_folder, folder, sizeof folder); // the window kept it whole
            save_settings(h);
        }
    }

    if (rom_set_descramble(h.rom_set) != 0) {
        fail("%s", "not enough memory to prepare the graphics");
        return abandon_start_up();
    }
    RomVideoRegions rv = rom_set_video_regions(h.rom_set);
    VideoRegions vr;
    vr.characters = {rv.characters, characters_region_size};
    vr.tiles_a = {rv.tiles_a, tiles_a_region_size};
    vr.tiles_b = {rv.tiles_b, tiles_b_region_size};
    vr.sprites_a = {rv.sprites_a, sprites_a_region_size};
    vr.sprites_b = {rv.sprites_b, sprites_b_region_size};
    vr.priority_prom = {rv.priority_prom, priority_prom_size};
    if (video_init(h.video, vr) != 0) {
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

    if (const char* error = m68k_runtime_init(h.rom_set.program)) {
        fail("%s", error);
        return abandon_start_up();
    }
    h.program_rom_crc = crc32(h.rom_set.program, program_rom_size);
    set_fatal_stop_cleanup(finish_before_fatal_stop);

    if (h.options.inputs_path) {
        if (const char* error = replay_read(h.options.inputs_path)) {
            if (error == replay_not_regular || error == replay_too_large)
                fprintf(stderr, "vorlane: cannot read %s: %s\n", h.options.inputs_path, error);
            else
                fail("cannot read %s", h.options.inputs_path);
            return abandon_start_up();
        }
    }

    const Settings& s = h.settings;
    // A shown window fits the usable part of the display it opens on; the setting is kept.
    SDL_Rect usable = {0, 0, 0, 0};
    if (!h.options.hidden && SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    WindowSize size = window_open_size(s.panels, s.scale, usable.w, usable.h);
    int width = size.w, height = size.h;
    uint32_t flags = SDL_WINDOW_RESIZABLE | (h.options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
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
        h.renderer = SDL_CreateRenderer(h.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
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
        if (s.sync == 1 && s.vsync && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
            h.vsync_paced = true;
            h.speed_factor = mode.refresh_rate / 58.0;
        }
        if (!h.options.no_sound && s.sound_enabled) h.audio_open = audio_output_open(s.volume, s.latency);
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
    h.measured_fps = 58.0;
    h.fps_start = h.pacing_deadline = SDL_GetPerformanceCounter();
    return 0;
}

void pace(double frequency) {
    PacingDecision d = pacing_decide(host.pacing_deadline, SDL_GetPerformanceCounter(), frequency);
    host.pacing_deadline = d.deadline;
    if (d.sleep_ms) SDL_Delay(d.sleep_ms);
    if (d.spin)
        while (SDL_GetPerformanceCounter() < d.deadline) {
        }
}

// One pass of the loop. False when a screenshot could not be written.
bool run_frame(double frequency) {
    HostState& h = host;
    poll_events();
    if (updater_state() == 5) {
        if (updater_install()) {
            h.relaunch_pending = true;
            h.quit_requested = true;
        } else {
            show_message("UPDATE FAILED");
        }
    }
    if (h.reset_pending) {
        h.reset_pending = false;
        board_reset_host();
        h.pacing_deadline = SDL_GetPerformanceCounter();
    }
    if (h.paused || h.menu_open) {
        clear_input_taps(); // a key tapped while the board stands still presses nothing
        present_frame(nullptr);
        SDL_Delay(16);
        h.pacing_deadline = SDL_GetPerformanceCounter();
        return true;
    }
    if (h.replay_loaded) {
        clear_input_taps();
        replay_apply_due_events();
    } else {
        read_live_inputs();
        if (replay_live_file_open()) replay_log_inputs();
    }
    input_log_record(h.host_frame_counter, board_state.inputs_word, board_state.system_word,
                     board_state.dsw3_word);
    h.interrupts_this_frame = 0;
    run_game_frame();
    soundboard_run_until(&h.sound_board, frame_start_cycle(h.host_frame_counter + 1) * 537 / 2800);
    // Only the shot, the menu frame and the recording take a hidden run's pictures.
    defer_picture(h.host_frame_counter);
    if (!h.options.hidden) draw_due_picture();
    if (recorder_is_active()) {
        draw_due_picture();
        RecordingOptions o = recording_options();
        if (recorder_is_composing() && o.panels) panels_render(true);
        if (!recorder_write_frame(h.board_picture, h.portrait_picture, o.panels ? h.panel_left : nullptr,
                                  o.panels ? h.panel_right : nullptr, &o)) {
            recorder_stop();
            show_message("RECORDING ERROR");
        }
    }
    if (h.audio_open) audio_feed_frame(h.speed_factor);
    record_lost_frame();
    bool in_game = game_in_progress();
    speedrun_update(in_game, h.host_frame_counter);
    top_score_update();
    if (in_game && !h.game_was_in_progress) replay_game_started();
    if (!in_game && h.game_was_in_progress && replay_live_file_open() && !h.options.hidden) {
        open_game_over_page();
        h.menu_open = true;
        audio_pause(true);
    }
    h.game_was_in_progress = in_game;
    if (h.options.menu_frame >= 0 && uint32_t(h.options.menu_frame) == uint32_t(h.host_frame_counter))
        menu_shot_frame();
    if (h.message_timer > 0) h.message_timer -= 1;
    uint32_t frame = uint32_t(h.host_frame_counter);
    bool menu_frame = h.options.menu_frame >= 0 && uint32_t(h.options.menu_frame) == frame;
    if (h.options.shot_frame >= 0 && uint32_t(h.options.shot_frame) == frame) {
        if (!present_frame(h.options.shot_path)) {
            fprintf(stderr, "vorlane: cannot write %s\n", h.options.shot_path);
            return false;
        }
        h.quit_requested = true;
    } else if (!h.options.hidden || menu_frame) {
        // A hidden window shows nobody its frames: only the shot and the menu frame are drawn.
        present_frame(nullptr);
    }
    h.host_frame_counter += 1;
    if (h.options.frames_limit >= 0 && int32_t(h.host_frame_counter) >= h.options.frames_limit)
        h.quit_requested = true;
    h.fps_frames += 1;
    uint64_t now = SDL_GetPerformanceCounter();
    if (double(now - h.fps_start) >= frequency / 2) {
        h.measured_fps = h.fps_frames * frequency / double(now - h.fps_start);
        h.fps_frames = 0;
        h.fps_start = now;
    }
    if (!h.options.hidden && !h.vsync_paced) pace(frequency);
    return true;
}

} // namespace

void report_write_failure(const char* path) {
    int reason = errno;
    fprintf(stderr, "vorlane: cannot write %s: %s\n", path, strerror(reason ? reason : EIO));
}

const char* derive_paths(HostState& h, const char* program_folder) {
    static char error[1200];
    bool fits = build_path(h.base_path, "%s", program_folder);
    size_t n = strlen(h.base_path);
    while (n > 1 && (h.base_path[n - 1] == '/' || h.base_path[n - 1] == '\\')) h.base_path[--n] = 0;
    if (!n) snprintf(h.base_path, sizeof h.base_path, ".");
    fits = fits && build_path(h.base_path_slash, "%s/", h.base_path) &&
           build_path(h.replays_dir, "%s/replays", h.base_path) &&
           build_path(h.states_dir, "%s/states", h.base_path) &&
           build_path(h.top_score_path, "%s/vorlane.hi", h.base_path) &&
           (h.options.settings_path || build_path(h.settings_path, "%s/vorlane.ini", h.base_path));
    if (!fits) {
        snprintf(error, sizeof error, "the program folder's path is too long for its files: %.1100s",
                 program_folder);
        return error;
    }
    if (h.options.settings_path && !build_path(h.settings_path, "%s", h.options.settings_path)) {
        snprintf(error, sizeof error, "the settings file's path is too long: %.1100s",
                 h.options.settings_path);
        return error;
    }
    return nullptr;
}

void show_message(const char* text) {
    snprintf(host.message_text, sizeof host.message_text, "%.63s", text);
    host.message_timer = 120;
}

int host_main(int argc, char** argv) {
    if (int code = start_up(argc, argv)) return code;
    double frequency = double(SDL_GetPerformanceFrequency());
    while (!host.quit_requested)
        if (!run_frame(frequency)) return abandon_start_up();
    shut_down(argv);
    return 0;
}
