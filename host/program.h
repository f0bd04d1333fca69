// What the files of the program's run share: start-up (startup.cpp), the frame loop
// (frame_loop.cpp), window and menu events (events.cpp), recording (recording.cpp), the
// program's files (paths.cpp) and shutdown (shutdown.cpp). Internal to the host.
#pragma once

#include <cstddef>
#include <cstdio>

#include "host/host.h"
#include "host/services.h"
#include "platform/process.h"

// Writes the formatted path into `out`; false when it does not fit whole.
template <size_t N> bool build_path(char (&out)[N], const char* format, const char* part) {
    int n = snprintf(out, N, format, part);
    return n >= 0 && size_t(n) < N;
}

// Saves the settings; a failure is named on standard error, once until a save works again. A
// settings file that was refused at start-up (no path left) is not written, nor one changed
// since the program last read or wrote it (the player's edit): that is said once, on standard
// error and in the message bar, and the run saves nothing more there.
void save_settings(HostState& h);
// The message bar's text of what start-up says of the settings file: the weightiest notice's,
// the run's changes not saved before the file not read before a line not read (the first of
// equals); null when nothing is said.
const char* settings_notices_bar(const SettingsNotices& notices);
// Names a failed write of the settings file (`reason`, else errno's), unless it was named
// already.
void report_settings_failure(HostState& h, const char* reason = nullptr);

// The record of the run's files (host/paths.h), made once at start-up from the program's
// paths (derive_paths) and the command line: the top score, the state slots and their folder,
// the replay given to "--inputs", the replays folder, the drop window's install folder, the
// settings file as it is read, the program's own file (as the system names it, `own_path`,
// else from `started_as` the way it was started), the updater's list of replaced files, its
// staging folder and its copies of replaced files, and the picture's and recording's paths.
// An error text when a path does not fit the record whole, else null.
const char* run_files_build(HostState& h, const char* started_as,
                            bool (*own_path)(char*, size_t) = program_own_path);
// Releases the record's entries (the rest of the record stays); safe on an empty record.
void run_files_free(RunFiles& files);
// Adds the ROM set's files and folders, once the set is found.
void run_files_take_rom_set(HostState& h);
// The folders of the record the program writes its files into (the tidy-up's), into `folders`;
// how many.
int run_files_written_in(const HostState& h, const char** folders, int size);

// Why `output` may not be written at `path`, or null when it may (and when no path is given).
// A link at the path is followed: the file it leads to is judged and written; a loop, or a link
// into a folder that is not there, is refused. Refused: an empty path; a path that ends in a
// slash at anything but a folder; a relative path when the current folder cannot be named; any
// path when the program's own file could not be named; a file or folder of the run's record
// (host/paths.h), by its name (the deepest folder of it that is there by device and inode, and
// the rest of the name as written, so that another name of the folder, "..", a link to it, or
// a file not there yet all count; also the name its links lead to) or by device and inode; a
// file or folder the ROM set was read from; for a picture any other folder (as its save would
// say, "Is a directory"), anything else that is not a regular file and a read-only file
// (platform/files.h); a name of the run's own or one a link leads to too long for the record
// (as the start-up's "too long"); a name of the updater's copies beside a file of the
// program's folder, as the updater's copy when the last update listed it, else as only named
// so. A regular file with
// bytes in it is replaced only by an output of its kind: a picture over a BMP picture, a
// recording over an MP4 video or AVI recording; the settings reader judges a settings file,
// and a recording refuses any other folder and what is not a regular file itself.
const char* output_clash(const HostState& h, const char* path, ProgramOutput output);
// As output_clash, and notes for its put in place what the output writes (its links followed)
// and whether anything stood there.
const char* output_judge(HostState& h, const char* path, ProgramOutput output);
// The file the output judged last writes, its links followed; null when none was judged.
const char* output_target(const HostState& h, ProgramOutput output);
// The output judged again as it is put in place: null when it may be, `replace` telling
// whether it may replace what stands there (it stood there at the judgement), else the
// reason (also when a file was put where nothing stood, which is kept). `failed_read`, when
// given, tells a reason that is a failure to read what stands there (the system's), which a
// later judgement may pass, from a judgement of what it is.
const char* output_judged_again(const HostState& h, ProgramOutput output, bool& replace,
                                bool* failed_read = nullptr);
// Whether the first `n` bytes of a file begin with the "ftyp" box of a video MP4: its major
// brand one of "isom", "iso2" to "iso9", "mp41", "mp42", "avc1" and "M4V ", and no compatible
// one a still picture's ("mif1", "msf1", "heic", "heix", "avif", "avis", "miaf"). Others, such
// as "M4A " (which an iTunes video lists too), do not count.
bool mp4_video_brands(const unsigned char* head, size_t n);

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
