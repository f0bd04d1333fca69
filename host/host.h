// The host application: start-up, the frame loop, input, presentation, audio output, board
// reset, the speedrun timer and shutdown. Everything here runs on the main thread; the three
// board callbacks run on the game task inside run_game_frame or the sound board's run calls.
#pragma once

#include <SDL.h>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "board/video.h"
#include "host/paths.h"
#include "host/settings.h"
#include "romset/romset.h"
#include "sound/soundboard.h"

constexpr int board_width = 320;
constexpr int board_height = 240;
constexpr int portrait_width = 240;
constexpr int portrait_height = 320;
constexpr int panel_width = 160;
constexpr int panel_height = 512;

// Options of the command line; -1 (numbers) or null (texts) when not given.
struct HostOptions {
    int32_t frames_limit;
    int32_t shot_frame;
    int32_t menu_frame;
    int32_t crt_override;
    int32_t accuracy_override;
    const char* settings_path;
    const char* shot_path;
    const char* menu_keys;
    const char* record_path;
    const char* inputs_path;
    const char* rom_path_argument;
    int32_t practice_option; // 1-5, 0 when not given
    bool hidden;
    bool no_sound;
    bool update_test;
};

struct HostState {
    // Paths.
    char base_path[1024];
    char base_path_slash[1024];
    char settings_path[1024];
    bool settings_failure_reported; // a failed settings write is named once until one works
    // Why no save writes the settings file in this run (it stays as it was found, its path
    // kept); null when saves may write it.
    const char* settings_refusal;
    char settings_refusal_text[PATH_MAX + 100]; // a refusal at a save, as it was said
    char replays_dir[1024];
    char states_dir[1024];
    char top_score_path[1024];
    RunFiles files; // every file and folder of the run, made once at start-up

    HostOptions options;
    Settings settings;
    SettingsKept settings_kept; // what the settings file held that the record cannot

    // Loop state.
    bool quit_requested;
    bool reset_pending;
    bool menu_open;
    bool paused;
    bool vsync_paced;
    bool relaunch_pending;
    // The window was taken away at a quit and what the shutdown writes is written: from then on
    // no player's file is written but the recording.
    bool closed_for_player;
    double speed_factor;
    uint64_t pacing_deadline;
    uint64_t host_frame_counter; // frames run since the last board reset
    uint64_t frames_presented;   // pictures presented since start-up
    // The board picture of frame `picture_frame` is still to be drawn: a hidden run draws a
    // frame only when something takes its picture.
    bool picture_due;
    uint64_t picture_frame;
    // A long unseen run is presenting its progress (its text shows also under the CRT look).
    bool progress_showing;

    // Pictures, 0xAARRGGBB, rows top to bottom.
    uint32_t board_picture[board_width * board_height];
    uint32_t portrait_picture[portrait_width * portrait_height];
    uint32_t overlay_picture[portrait_width * portrait_height];
    uint32_t panel_left[panel_width * panel_height];
    uint32_t panel_right[panel_width * panel_height];

    // SDL objects.
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* main_texture;
    SDL_Texture* panel_texture_left;
    SDL_Texture* panel_texture_right;
    SDL_Texture* prescale_texture;
    int prescale_width, prescale_height;
    SDL_Texture* crt_texture;
    uint32_t* crt_buffer;
    int crt_width, crt_height;
    SDL_GameController* controllers[3];

    // On-screen message.
    char message_text[64];
    int32_t message_timer;

    // Lost frames: frames in which the game took no interrupt after its first one.
    int32_t interrupts_this_frame;
    bool interrupts_seen;
    uint8_t lost_frame_ring[60];
    int32_t lost_frame_total;

    // Frame-rate measurement.
    double measured_fps;
    int32_t fps_frames;
    uint64_t fps_start;

    // Top score.
    uint8_t top_score_file_value[4];
    bool top_score_file_loaded;
    bool top_score_failure_reported;
    bool top_score_restored;
    bool game_was_in_progress;
    // A top score above the file's that is not yet written: it is written when a credited game
    // ends, before a board reset and at shutdown, never on each frame it rises.
    uint8_t top_score_unsaved_value[4];
    bool top_score_unsaved;

    // The recording's frames, and the time it ran for them: the time from each recorded frame to
    // the next, where the paced loop did not stand still between them nor the process stood
    // stopped (ms; 0 at the start: none yet).
    uint64_t recorded_frames;
    uint64_t recording_ran_ms;
    uint64_t last_recorded_ms;

    uint32_t program_rom_crc;
    bool audio_open;
    bool replay_loaded;  // a replay's events feed the inputs
    bool replay_playing; // the loaded replay was chosen from the menu

    // The board parts the host owns.
    RomSet rom_set;
    VideoState video;
    SoundBoard sound_board;
};

extern HostState host;

// ---------------------------------------------------------------------------------------------
// Start-up, frame loop and shutdown (host_main.cpp, startup.cpp, frame_loop.cpp, events.cpp,
// recording.cpp, paths.cpp, shutdown.cpp, options.cpp)
// ---------------------------------------------------------------------------------------------

// The program: returns the process exit code (0 after a quit, 1 after a start-up failure).
int host_main(int argc, char** argv);
// Reads the command line into `options`. A negative or non-numeric count is refused: the
// result is then an error text, else null. An option it does not know, or one without its
// value, is ignored and named on standard error.
const char* parse_command_line(int argc, char** argv, HostOptions& options);
// The names of a "--menu-keys" list, split at its commas (an empty name is none), each with its
// SDL scancode, SDL_SCANCODE_UNKNOWN for a name that is no key: the command line names those,
// and the menu frame presses the others.
std::vector<std::pair<std::string, SDL_Scancode>> menu_key_list(const char* list);
// Fills the paths of the program's files from its folder and the settings option; an error
// text when one of them does not fit its buffer whole, else null.
const char* derive_paths(HostState& h, const char* program_folder);
// The video chips on the graphics regions of a complete, descrambled ROM set: video_init's
// result.
int video_init_from_set(VideoState& video, const RomSet& set);
// The sound board's clock when frame n begins: the frame loop has run it to this instant after
// frame n - 1.
uint64_t sound_clock_at_frame(uint64_t n);
// Copies a text, cut to 63 characters, into the message bar for 120 frames.
void show_message(const char* text);
// The hotkey (key_menu .. key_quit) that the key `code` is bound to, the first in that order
// when it is bound to several; -1 when it is bound to none.
int hotkey_binding(int32_t code);
// Names a file that could not be written on standard error, with the reason `errno` gives.
void report_write_failure(const char* path);
// The file the record hotkey records into: "vorlane-YYYYMMDD-HHMMSS.<extension>" in `folder`
// for the local time, or, when something of that name is already there (a recording begun in
// the same second), the first free name with "-2" to "-99" before the extension, so that no
// file is written over. False when none of them is free (`path` then holds the first) or the
// name does not fit into `size`.
bool recording_file_name(char* path, size_t size, const char* folder, const tm& local,
                         const char* extension);

// Pacing to 58 Hz: the deadline after the frame and how to wait for it.
struct PacingDecision {
    uint64_t deadline;
    uint32_t sleep_ms; // whole milliseconds to sleep first
    bool spin;         // spin on the counter to the deadline
};
PacingDecision pacing_decide(uint64_t deadline, uint64_t now, double frame_period);

// Top score in the board's byte order (most significant byte first), taken once a frame after
// the speedrun timer.
void top_score_update();
// Writes a top score not yet written (nothing when there is none or keep_high_scores is off);
// a failure is named once and tried again at the next of these moments.
void top_score_save();
// True when four top-score bytes are packed BCD of at most 9,999,999 points, the game's cap.
bool top_score_value_valid(const uint8_t score[4]);

// ---------------------------------------------------------------------------------------------
// Input (input.cpp)
// ---------------------------------------------------------------------------------------------

struct InputWords {
    uint16_t inputs_word;
    uint16_t system_word;
    uint16_t dsw3_word;
};

// One game action from a keyboard state (indexed by scancode, `key_count` entries) and the
// controllers of the three slots (null for an empty slot).
bool action_pressed(const Settings& settings, const uint8_t* keyboard, int key_count,
                    const PadSnapshot* const pads[3], int slot, int action);
InputWords input_words(const Settings& settings, const uint8_t* keyboard, int key_count,
                       const PadSnapshot* const pads[3]);
// Reads SDL's keyboard and the three controllers and writes the three input words. A key or
// button noted as tapped since the last read counts as held for this read; the read clears
// the taps.
void read_live_inputs();
// A key-down event (SDL scancode) and a controller button-down event (the controller's
// instance id, the SDL button) seen while the menu is closed.
void note_key_tap(int scancode);
void note_button_tap(int32_t controller_id, int button);
// Forgets the taps: in a pass that runs no frame, or one fed from a replay.
void clear_input_taps();
// Closes detached controllers and opens new ones into the first empty slots.
void refresh_controllers();
void close_controllers();

// ---------------------------------------------------------------------------------------------
// Board reset, callbacks and the in-game test (board_link.cpp)
// ---------------------------------------------------------------------------------------------

void board_reset_host();
// The board's switch and input words as a reset leaves them: `dip_word`, the third DIP bank
// 0x00FF, no input held and no coin.
void set_reset_input_words(uint16_t dip_word);
void count_game_interrupt(uint32_t serial, uint64_t cycle);
void forward_sound_command(uint8_t command, uint64_t cycle);
void sample_sink(void* user, int16_t left, int16_t right);
// The sound board's notice of a reset a loaded state's data led to: the message bar says
// "SOUND BOARD RESET" (standard error names the address), as the sound stops and starts again.
void say_sound_board_reset();
extern const char* const sound_board_reset_message;
bool game_in_progress();
// The lost-frame record, kept once a frame after the audio is queued.
void record_lost_frame();

// ---------------------------------------------------------------------------------------------
// Presentation (present.cpp)
// ---------------------------------------------------------------------------------------------

struct PictureRect {
    int x, y, w, h;
};

struct WindowSize {
    int w, h;
};

// Where the portrait picture goes in a W x H output for a scaling mode (0 fit, 1 integer,
// 2 stretch).
PictureRect picture_rect(int scaling, int width, int height);
// The size the window opens at: 1280 x 720 with the side panels, else `scale` x 240 by
// `scale` x 320. Within usable bounds of `fit_width` x `fit_height` (both above 0) a size that
// does not fit is reduced: to the largest scale that fits (at least 1), or the panel window to
// the largest of its shape that fits.
WindowSize window_open_size(bool panels, int scale, int fit_width, int fit_height);
// Where the side panels go; false when they are not shown.
bool panel_rects(int width, int height, const PictureRect& picture, PictureRect& left,
                 PictureRect& right);
// The prescale factor of sharp scaling for a picture h pixels high: h / 320 within 1-6.
int prescale_factor(int h);
// board_picture, 320 x 240, turned a quarter counter-clockwise into portrait_picture.
void rotate_picture();
// Draws the board picture of frame `frame` from the board as it is now and turns it.
void draw_picture(uint64_t frame);
// Leaves the picture of frame `frame` to be drawn when something takes it; the board must not
// change before then, or the picture is drawn first (draw_due_picture).
void defer_picture(uint64_t frame);
// Draws a deferred picture; nothing when none is due.
void draw_due_picture();
// Draws the frame, saves it as a BMP when a path is given (the picture "--shot" names, written
// where its judgement at start-up found it goes and judged again as it is put in place),
// presents it. Null, else the reason the BMP could not be written.
const char* present_frame(const char* bmp_path);
void present_release();
// Keeps the window alive through a long run of unseen frames (a state load's run forward, a
// practice start): handles the window system's pending events, leaving them queued for the
// frame loop, and shows the text on the last picture (not while hidden). True when the events
// queued end the run once the frame loop handles them, the menu closed (queued_events_quit):
// the run is to stop.
bool show_progress(const char* text);
// Frames between two calls of show_progress during such a run.
constexpr uint64_t progress_interval_frames = 1024;
// Shows a new window with what `draw` draws presented into it at once, before its picture is
// made (a board's frame takes far longer): without a window manager a window is on the screen
// as soon as it is shown, and shows what lay behind it until something is presented.
void show_window_lit(SDL_Window* window, SDL_Renderer* renderer, void (*draw)(SDL_Renderer*));
// The game window's frame before the board drew a picture: the margin and a black picture.
void draw_empty_frame(SDL_Renderer* renderer);
// Whether `e` tells that a window was shown or uncovered, and so holds no picture until one is
// presented into it.
bool window_shown_or_exposed(const SDL_Event& e);

// ---------------------------------------------------------------------------------------------
// Speedrun timer (speedrun.cpp)
// ---------------------------------------------------------------------------------------------

struct SpeedrunReading {
    int32_t state; // 0 idle, 1 running, 2 finished
    uint64_t elapsed;
};

void speedrun_reset();
void speedrun_update(bool in_game, uint64_t frame);
SpeedrunReading speedrun_get();
void speedrun_format(char* buffer, size_t size, uint64_t frames);

// ---------------------------------------------------------------------------------------------
// Drop window (drop_window.cpp)
// ---------------------------------------------------------------------------------------------

// Shows the window that takes dropped archives and folders until the set is complete (true)
// or the user closes it (false). Dropped archives are copied into `install_folder`; a dropped
// folder is handed back in `setting` (empty text otherwise).
bool rom_drop_window(RomSet& set, const char* install_folder, char* setting, size_t capacity);
void draw_block_text(SDL_Renderer* renderer, int x, int y, int cell, const char* text,
                     uint32_t colour);
// Copies a file through a temporary file beside the destination; false on any failure, with
// the destination left as it was.
bool copy_file(const char* source, const char* destination);
// The drop window's handling of one dropped path: searches it, remembers an archive or folder
// and sets the status line. Returns true once the set is complete.
struct DropState {
    char status[128];
    char archives[8][1024];
    int archive_count;
};
bool drop_item(RomSet& set, DropState& state, const char* path, const char* install_folder,
               char* setting, size_t capacity);
// The status line the window opens with: the first place of the search that stands there but
// could not be read ("CANNOT READ VORLANE.ZIP", "CANNOT ENTER VORLANE"), else the request for
// the two archives.
void drop_opening_status(const RomSet& set, char* status, size_t size);
