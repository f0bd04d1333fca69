// What the files of the program's run share: start-up (startup.cpp), the frame loop
// (frame_loop.cpp), window and menu events (events.cpp), recording (recording.cpp), the
// program's files (paths.cpp) and shutdown (shutdown.cpp). Internal to the host.
#pragma once

#include <cstddef>
#include <cstdio>

#include "host/host.h"
#include "host/services.h"

// Writes the formatted path into `out`; false when it does not fit whole.
template <size_t N> bool build_path(char (&out)[N], const char* format, const char* part) {
    int n = snprintf(out, N, format, part);
    return n >= 0 && size_t(n) < N;
}

// Saves the settings; a failure is named on standard error, once until a save works again. A
// settings file that was refused at start-up (no path left) is not written.
void save_settings(HostState& h);
// Names a failed write of the settings file (errno the reason), unless it was named already.
void report_settings_failure(HostState& h);

// What the program writes at a path of the command line, the settings or the record key.
enum class ProgramOutput { picture, recording, settings };
// Why `output` may not be written at `path`, or null when it may (and when no path is given).
// Refused: an empty path; a file the program reads or writes as something else, by its name
// (the folder it lies in resolved, so "states/../states/slot1.state" and a link to the folder
// count; also when the file is not there yet, and also the name its links lead to) or by
// device and inode: an archive or loose image the ROM set was read from, the top score file,
// the replay given to "--inputs", the eight state files, any file of the replays folder, the
// program's own file, for a picture or a recording the settings file `settings_file`, and the
// path of the run's other output (the picture's, the recording's); a folder the ROM set was
// read from, and for a picture any folder (as its save would say, "Is a directory") and
// anything else that is not a regular file. A regular file is replaced only by an output of
// its kind: a picture over a BMP picture, a recording over an MP4 or AVI recording; the
// settings reader judges a settings file itself, and a recording refuses any other folder and
// what is not a regular file itself.
const char* output_clash(const HostState& h, const char* path, ProgramOutput output,
                         const char* settings_file);

// A hang-up (the terminal that started the program closed, a logout) is taken as the terminate
// signal, which SDL makes a quit: the program ends through its shutdown. Only while SDL catches
// that signal, and only when hang-ups were not set aside (a run under nohup goes on).
void take_hang_up_as_quit();
// Puts back what a hang-up did before, before SDL gives up the terminate signal.
void restore_hang_up();
// From now on the continues of the process after a stop (SIGSTOP or SIGTSTP, then SIGCONT) are
// counted; process_continues() gives how many there were.
void count_continues();
uint32_t process_continues();

// Start-up: 0 when the loop may run, else the exit code. A failed start-up releases what it made.
int start_up(int argc, char** argv);
// Releases what a failed start-up created and gives exit code 1.
int abandon_start_up();

// One pass of the loop. False when a screenshot could not be written.
bool run_frame(double frequency);
// The loop goes on from this instant after standing still or a long unseen run (a pause, the
// menu, a state load, a practice start): the pacing and the frame-rate
// measurement start again from now, so that neither counts the time the loop stood still.
void loop_goes_on_from_now();

// The window's events of this pass: quit, controllers, the menu's events and the hotkeys.
void poll_events();
// What an event does to the run as poll_events handles it, when the menu is open or not: it
// quits (the window closed, or the quit key while the menu is closed), opens the menu (the menu
// key or the controller's menu button while the menu is closed), or neither.
enum class EventTurn { none, opens_menu, quits };
EventTurn event_turn(const SDL_Event& e, bool menu_open);
// The same with the key bindings and menu button of `settings` in place of the program's.
EventTurn event_turn(const SDL_Event& e, bool menu_open, const Settings& settings);
// How the frame loop's next pass meets the menu: closed, open as it stands, or on the GAME
// OVER page that the frame being finished opens (its game ended).
enum class MenuAhead { closed, open, game_over };
// What the next pass meets now: the menu as it stands, or the GAME OVER page while the
// recording's write of a frame whose game ended is under way.
MenuAhead menu_ahead();
// Whether the events queued now end the run when the frame loop handles them, in their order,
// meeting the menu as `menu` says: one that opens the menu gives the keys after it to the
// menu, which are tried on it (it may close again, or quit through its QUIT) without changing
// it, the settings, the replay list, the replay files or the updater; the keys after one that
// changed a binding in the menu are judged with that binding, and the REPLAYS page lists the
// replays the menu would list.
bool queued_events_quit(MenuAhead menu);
// The "--menu" frame: the menu is built and fed its keys; it shows on this frame only.
void menu_shot_frame();

// The recording options from the settings and the "--crt" option.
RecordingOptions recording_options();
// Starts a recording at the height the settings ask for; false with a text in `error` when not.
bool start_recording(const char* path, char* error, size_t size);
// The record hotkey: stops the open recording, or starts one named for the local time.
void toggle_recording();
// Stops the recording: a picture is still presented when the window is uncovered meanwhile.
// The screen shows `failed_message` when the recording failed; else that it is short of frames
// when it holds far fewer than the time it ran (said on standard error too, also of a failed
// one), else `stopped_message` (null: nothing). The result of recorder_stop.
int stop_recording(const char* stopped_message, const char* failed_message);
// Writes the frame's pictures to the open recording (its panels drawn first when it holds
// them) and counts it; a failed write stops the recording.
void record_frame();
// Counts a frame written to the recording at `now_ms`, and the time since the last one as the
// time the recording ran unless the loop stood still since, the process was stopped since
// (process_continues) or the run is hidden (its loop is not paced).
void count_recorded_frame(uint64_t now_ms);
// Whether a recording of `frames` frames over `ran_ms` holds far fewer than were due at 58 a
// second: less than half of them, over a second or more.
bool recording_far_short(uint64_t frames, uint64_t ran_ms);

// At a quit, before what is still open is finished (a recording may wait on ffmpeg): the
// window goes and the sound stops at once, so a player who closed the program never waits on
// it, and the live replay log goes and the settings and a top score not yet written are saved
// then (once), so a program that looks closed writes nothing of the player's later but the
// recording.
void take_window_away();
// A fatal stop of the game or sound program ends the process at once: first the live replay
// log goes, the recording is finished so that it plays, and the settings are saved.
void finish_before_fatal_stop();
// The controllers, textures, renderer, window, video state and ROM set, in reverse order of
// creation, then SDL itself.
void release_board_and_window();
// Shutdown after the loop; relaunches the program after an installed update.
void shut_down(char** argv);
