// The machinery of the output tables: what a row lays out at an output's path (a picture,
// "--shot"; a recording, "--record"; the settings, "--settings"), the run of the program with
// it, and the verdict looked for. The tables themselves are those of the start-up's judgement
// (output_startup_test.cpp) and of the judgement at the put (output_put_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sched.h>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "romset/romset.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/support/bounded_child.h"

namespace output_paths {

namespace fs = std::filesystem;

// A host record of a test's own, its run files released with it.
struct FreeHostState {
    void operator()(HostState* h) const {
        run_files_free(h->files);
        settings_kept_free(h->settings_kept);
        delete h;
    }
};
inline std::unique_ptr<HostState, FreeHostState> own_host_state() {
    return std::unique_ptr<HostState, FreeHostState>(new HostState());
}

enum class Output { shot, record, settings };

// What stands at the output path, or the name it has, before the run.
enum class Target {
    fresh,               // nothing, at a name of no file of the program's
    archive,             // the set's archive vorlane.zip
    archive_link,        // a symbolic link to it, by another name in another folder
    loose_image,         // an image of a set of loose files
    set_folder,          // the folder those loose files lie in
    top_score,           // the program's vorlane.hi
    missing_top_score,   // vorlane.hi of a first run: not there yet
    dotted_top_score,    // the missing vorlane.hi named through "./" and "." parts
    top_score_link,      // a link to the missing vorlane.hi
    inputs_replay,       // the replay given to --inputs
    state,               // states/slot1.state
    empty_slot,          // states/slot3.state, not there yet
    slot_past_dot_dot,   // states/../states/slot2.state, not there yet
    slot_through_link,   // a link to the states folder, then slot4.state, not there yet
    settings_file,       // the settings file of the run
    other_folder,        // a folder of no file the program reads
    program_file,        // the running program's own file
    kept_replay,         // a file of the replays folder
    new_in_replays,      // a name in the replays folder, not there yet
    fifo,                // a named pipe
    device_link,         // a link to the null device
    notes,               // a text file of the player's
    bmp,                 // a BMP picture
    mp4,                 // an MP4 recording
    avi,                 // an AVI recording
    other_output,        // the path the run's other output is given too, not there yet
    empty_path,          // ""
    m4a,                 // an M4A song: an ISO media file of an audio brand
    heic,                // a HEIC photo
    avif,                // an AVIF photo
    mp42,                // a video MP4 of the brand mp42
    m4v,                 // a video MP4 of the brand "M4V "
    no_bytes,            // a file of no bytes
    notes_appear,        // nothing, where a player's notes are put during the run
    empty_appears,       // nothing, where a file of no bytes is put during the run
    bmx_notes,           // a text that begins "BMX notes"
    link_to_bmp,         // a link to an older BMP
    dangling_link,       // a link to a name in a folder that is there, nothing at the name
    link_loop,           // two links that lead to each other
    long_link_loop,      // two links that lead to each other, one's text 1,204 characters
    link_into_nowhere,   // a link to a name in a folder that is not there
    other_name,          // vorlane.hi of a first run through another name of its folder
    states_folder,       // the states folder, not there yet
    replays_folder,      // the replays folder, not there yet
    install_folder,      // the folder the drop window installs into, not there yet
    updater_list,        // the updater's list of replaced files, not there yet
    staging_folder,      // a name in the updater's staging folder, not there yet
    old_copy,            // the updater's copy of the program's file, not there yet
    slash_at_file,       // a text file's name with a slash after it
    slash_at_nothing,    // a name of nothing with a slash after it
    notes_over,          // a file of the output's kind, a player's notes put over it in the run
    m4v_listing_m4a,     // a video MP4 of the brand "M4V " that lists "M4A " as iTunes does
    video_listing_heic,  // an ISO media file of the brand isom that lists HEIC's brands
    sequence_listing_avis, // an ISO media file of the brand iso8 that lists AVIF's sequence
    read_only_kind,      // a file of the output's kind the player made read-only (chmod 444)
};

// What a run does with its output's path.
enum class Verdict {
    written, // the output is written there (through a link: the file it leads to)
    late,    // the run goes on and is refused at the put, with the reason, exit code 1
    refused, // the start-up refuses the path with the reason, exit code 1
    kept,    // the writer refuses it itself (a folder, no regular file, no settings text) and
             // the run goes on
    unsaved, // the settings save at the end keeps what was put there, with the reason, and
             // the run ends as ever
};

struct Expected {
    Verdict verdict;
    const char* reason = nullptr; // the refusal's text
};

constexpr Expected written{Verdict::written}, kept{Verdict::kept};
constexpr Expected refused(const char* reason) { return {Verdict::refused, reason}; }
constexpr Expected late(const char* reason) { return {Verdict::late, reason}; }
constexpr Expected unsaved(const char* reason) { return {Verdict::unsaved, reason}; }

struct Row {
    const char* what;
    Target target;
    Expected shot, record, settings;
};

constexpr const char* rom_file = "it is a file the ROM set was read from";
constexpr const char* top_score = "it is the top score file";
constexpr const char* state = "it is a state file";
constexpr const char* replays = "it is in the folder of the kept replays";
constexpr const char* program = "it is the program's own file";
constexpr const char* read_only = "it is read-only";
constexpr const char* not_regular = "it is not a regular file";
constexpr const char* not_bmp = "it is not a BMP picture";
constexpr const char* not_recording = "it is not an MP4 or AVI recording";
constexpr const char* put_there = "a file was put there during the run";
constexpr const char* loop = "its links go round in a loop";
constexpr const char* states_folder = "it is the folder of the state files";
constexpr const char* replays_folder = "it is the folder of the kept replays";
constexpr const char* install_folder = "it is the folder the ROM set is installed into";
constexpr const char* updater_list = "it is the updater's list of replaced files";
constexpr const char* staging = "it is in the updater's staging folder";
constexpr const char* not_folder = "it is not a folder";
// Filled in by the row's path: "it is a link into a folder that is not there (<folder>)" and
// "no folder at <name>".
constexpr const char* into_nowhere = "into_nowhere";
constexpr const char* no_folder = "no_folder";
// "it is named as the updater's copy of <the program's file name>".
constexpr const char* named_old_copy = "named_old_copy";
inline const Expected& expected_of(const Row& row, Output output) {
    return output == Output::shot ? row.shot : output == Output::record ? row.record : row.settings;
}

// What a path holds: what stands there (never opened unless a regular file), what a link
// leads to, and a folder's names.
struct Held {
    FileState file, led_to;
    std::set<std::string> names;
    bool operator==(const Held&) const = default;
};

inline Held held_at(const std::string& path) {
    Held h;
    h.file = file_state(path);
    std::error_code ec;
    if (h.file.link) h.led_to = file_state(fs::weakly_canonical(path, ec));
    if (!h.file.link && fs::is_directory(path, ec))
        for (const auto& e : fs::directory_iterator(path, ec)) h.names.insert(e.path().filename());
    return h;
}

// An MP4's first box, "ftyp": its size, the brand, the version and two compatible brands.
inline const std::string mp4_header = std::string("\0\0\0\x18", 4) + "ftypisom" +
                              std::string("\0\0\2\0", 4) + "isommp41";
// An AVI's RIFF header with no chunk in it.
inline const std::string avi_header = "RIFF" + le32_bytes(4) + "AVI ";
// An ISO media file's first box, "ftyp", of the brand and the compatible brands given (four
// characters each), as its encoder writes them.
inline std::string ftyp_box(const std::string& brand, const std::string& compatible) {
    uint32_t size = uint32_t(16 + compatible.size());
    std::string box = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return box + "ftyp" + brand + std::string("\0\0\2\0", 4) + compatible +
           std::string("\0\0\0\x08free", 8);
}

// What the game's script puts at a path during the run, in its first frame.
inline std::string appearing_path, appearing_text;
inline void put_a_file_there(uint32_t frame) {
    if (frame == 1 && !appearing_path.empty()) write_text(appearing_path, appearing_text);
}

// Whether the root folder is a mount point. Under a chroot into a folder that is none, a mount
// namespace of the process's own would name the program's file by its path outside the chroot,
// a path the program cannot reach.
inline bool root_is_a_mount_point() {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string id, parent, device, root, point;
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        if (fields >> id >> parent >> device >> root >> point && point == "/") return true;
    }
    return false;
}

// Writes `text` to a file of /proc/self (a map of the user namespace); true when all of it went.
inline bool write_own(const char* name, const std::string& text) {
    int fd = open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

// In a child process of one thread: makes `folder` also seen at `at` (an empty folder), as a
// bind mount in a user and mount namespace of the child's own (its user mapped to itself, so
// that every file keeps its owner) where the kernel allows one, else as a symbolic link. The
// form that ran, and why no mount was made, in `form`. False when the child entered a user
// namespace that could not be mapped, in which no file of its user can be made.
inline bool another_name_of(const std::string& folder, const std::string& at, std::string& form) {
    std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
    std::error_code ec;
    fs::create_directory(at, ec);
    errno = 0;
    const char* failed = nullptr;
    if (!root_is_a_mount_point()) {
        failed = "the root is no mount point";
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        failed = "unshare";
    } else {
        write_own("/proc/self/setgroups", "deny"); // asked before an unprivileged gid_map
        if (!write_own("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !write_own("/proc/self/gid_map", gid + " " + gid + " 1")) {
            form = std::string("no mapped user namespace: ") + strerror(errno);
            return false;
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) failed = "mount";
        else if (mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
            failed = "mount --bind";
    }
    if (!failed) {
        form = "a bind mount in a user and mount namespace of its own";
        return true;
    }
    form = std::string("a symbolic link (no bind mount: ") + failed +
           (errno ? std::string(", ") + strerror(errno) : std::string()) + ")";
    fs::remove(at, ec);
    fs::create_directory_symlink(folder, at, ec);
    return true;
}

class OutputPaths : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        archives = dir + "/archives";
        loose = dir + "/loose";
        SyntheticSetOptions flat;
        flat.layout = SyntheticLayout::flat;
        flat.compression = SyntheticCompression::stored;
        SyntheticSetOptions zipped; // deflated in part: an archive below a settings file's limit
        ASSERT_EQ(write_host_test_set(archives, zipped), "");
        ASSERT_EQ(write_host_test_set(loose, flat), "");
        archives_held = held_at(archives + "/vorlane.zip");
        loose_held = held_at(loose);
        image_held = held_at(loose + "/" + rom_image_table[0].member);
    }

    // Puts what the row needs at its path, in the test's folder and the program's, and gives
    // the path, the set's folder and the options the row adds.
    std::string lay_out(const Row& row, Output output, std::string& set,
                        std::vector<std::string>& added) {
        std::error_code ec;
        set = row.target == Target::loose_image || row.target == Target::set_folder ? loose
                                                                                    : archives;
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        std::string replay = dir + "/play.inp";
        write_text(replay, "0 INPUTS ffff\n");
        std::string base = base_folder(), states = base + "/states", kept = base + "/replays";
        fs::create_directory(states, ec);
        fs::create_directory(kept, ec);
        write_text(states + "/slot1.state", std::string("not a state\0\1\2", 14));
        for (const char* slot : {"/slot2.state", "/slot3.state", "/slot4.state"})
            fs::remove(states + slot, ec);
        write_text(kept + "/kept.replay", "0 INPUTS ffff\n100 INPUTS fffe\n");
        fs::remove(kept + "/new.inp", ec);
        write_text(base + "/vorlane.hi", std::string("\x00\x20\x00\x00", 4));
        for (const char* name : {"/link", "/folder", "/take.bmp", "/take.mp4", "/new.ini",
                                 "/same.bmp", "/fifo", "/notes.txt", "/kept.bmp", "/kept.mp4",
                                 "/kept.avi", "/loop", "/gone.out", "/other", "/kept.ini"})
            fs::remove_all(dir + name, ec);
        std::string path;
        appearing_path.clear();
        auto iso_file = [&](const char* name, const std::string& brand, const std::string& more) {
            path = dir + name;
            write_text(path, ftyp_box(brand, more));
        };
        switch (row.target) {
        case Target::fresh:
            path = dir + (output == Output::shot     ? "/take.bmp"
                          : output == Output::record ? "/take.mp4"
                                                     : "/new.ini");
            break;
        case Target::archive: path = archives + "/vorlane.zip"; break;
        case Target::archive_link:
            path = dir + "/link";
            fs::create_symlink(archives + "/vorlane.zip", path, ec);
            break;
        case Target::loose_image: path = loose + "/" + rom_image_table[0].member; break;
        case Target::set_folder: path = loose; break;
        case Target::top_score: path = base + "/vorlane.hi"; break;
        case Target::missing_top_score:
            path = base + "/vorlane.hi";
            fs::remove(path, ec);
            break;
        case Target::dotted_top_score:
            fs::remove(base + "/vorlane.hi", ec);
            path = "./" + fs::relative(base, fs::current_path()).string() + "/./vorlane.hi";
            break;
        case Target::top_score_link:
            fs::remove(base + "/vorlane.hi", ec);
            path = dir + "/link";
            fs::create_symlink(base + "/vorlane.hi", path, ec);
            break;
        case Target::inputs_replay: path = replay; break;
        case Target::state: path = states + "/slot1.state"; break;
        case Target::empty_slot: path = states + "/slot3.state"; break;
        case Target::slot_past_dot_dot: path = states + "/../states/slot2.state"; break;
        case Target::slot_through_link:
            fs::create_directory_symlink(states, dir + "/link", ec);
            path = dir + "/link/slot4.state";
            break;
        case Target::settings_file: path = dir + "/x.ini"; break;
        case Target::other_folder:
            path = dir + "/folder";
            fs::create_directory(path, ec);
            write_text(path + "/note", "kept");
            break;
        case Target::program_file: path = fs::read_symlink("/proc/self/exe", ec); break;
        case Target::kept_replay: path = kept + "/kept.replay"; break;
        case Target::new_in_replays: path = kept + "/new.inp"; break;
        case Target::fifo:
            path = dir + "/fifo";
            mkfifo(path.c_str(), 0600);
            break;
        case Target::device_link:
            path = dir + "/link";
            fs::create_symlink("/dev/null", path, ec);
            break;
        case Target::notes:
            path = dir + "/notes.txt";
            write_text(path, "Things to try:\nthe third stage with two players\n");
            break;
        case Target::bmp:
            path = dir + "/kept.bmp";
            write_text(path, one_pixel_bmp());
            break;
        case Target::mp4:
            path = dir + "/kept.mp4";
            write_text(path, mp4_header);
            break;
        case Target::avi:
            path = dir + "/kept.avi";
            write_text(path, avi_header);
            break;
        case Target::other_output: path = dir + "/same.bmp"; break;
        case Target::empty_path: path = ""; break;
        case Target::m4a: iso_file("/kept.mp4", "M4A ", "M4A mp42isom"); break;
        case Target::heic: iso_file("/kept.mp4", "heic", "mif1heic"); break;
        case Target::avif: iso_file("/kept.mp4", "avif", "mif1avifmiaf"); break;
        case Target::mp42: iso_file("/kept.mp4", "mp42", "mp42isom"); break;
        case Target::m4v: iso_file("/kept.mp4", "M4V ", "M4V mp42isom"); break;
        case Target::no_bytes:
            path = dir + "/kept.mp4";
            write_text(path, "");
            break;
        case Target::notes_appear:
        case Target::empty_appears:
            path = dir + "/notes.txt";
            if (output != Output::settings) appearing_path = path;
            appearing_text = row.target == Target::empty_appears ? "" : "my notes\n";
            break;
        case Target::bmx_notes:
            path = dir + "/notes.txt";
            write_text(path, "BMX notes: the jump at the third stage, twice\n");
            break;
        case Target::link_to_bmp:
            write_text(dir + "/kept.bmp", one_pixel_bmp());
            path = dir + "/link";
            fs::create_symlink("kept.bmp", path, ec);
            break;
        case Target::dangling_link:
            path = dir + "/link";
            fs::create_symlink("gone.out", path, ec);
            break;
        case Target::link_loop:
            path = dir + "/link";
            fs::create_symlink("loop", path, ec);
            fs::create_symlink("link", dir + "/loop", ec);
            break;
        case Target::long_link_loop:
            path = dir + "/link";
        {
            std::string text;
            for (int i = 0; i < 600; ++i) text += "./";
            fs::create_symlink(text + "loop", path, ec);
            fs::create_symlink("link", dir + "/loop", ec);
            break;
        }
        case Target::link_into_nowhere:
            path = dir + "/link";
            fs::create_symlink(dir + "/nowhere/take.out", path, ec);
            break;
        case Target::other_name: // the other name is made in the run's child (run_row)
            fs::remove(base + "/vorlane.hi", ec);
            path = dir + "/other/vorlane.hi";
            break;
        case Target::states_folder:
            fs::remove_all(states, ec);
            path = states;
            break;
        case Target::replays_folder:
            fs::remove_all(kept, ec);
            path = kept;
            break;
        case Target::install_folder:
            fs::remove_all(base + "/rom", ec);
            path = base + "/rom";
            break;
        case Target::updater_list: // the start-up's tidy-up removes it: an update makes it
            path = base + "/update_old.txt";
            made_in_base.push_back(path);
            break;
        case Target::staging_folder:
            fs::remove_all(base + "/update_new", ec);
            path = base + "/update_new/vorlane";
            made_in_base.push_back(base + "/update_new");
            break;
        case Target::old_copy:
            path = base + "/" + fs::read_symlink("/proc/self/exe", ec).filename().string() +
                   ".old";
            made_in_base.push_back(path);
            break;
        case Target::slash_at_file:
            write_text(dir + "/notes.txt", "Things to try:\nthe third stage\n");
            path = dir + "/notes.txt/";
            break;
        case Target::slash_at_nothing: path = dir + "/take.mp4/"; break;
        case Target::notes_over:
            path = dir + (output == Output::shot     ? "/kept.bmp"
                          : output == Output::record ? "/kept.mp4"
                                                     : "/x.ini"); // the settings text above
            if (output == Output::shot) write_text(path, one_pixel_bmp());
            if (output == Output::record) write_text(path, mp4_header);
            appearing_path = path;
            appearing_text = "my notes\n";
            break;
        case Target::m4v_listing_m4a: iso_file("/kept.mp4", "M4V ", "M4V M4A mp42isom"); break;
        case Target::video_listing_heic: iso_file("/kept.mp4", "isom", "isommif1heic"); break;
        case Target::sequence_listing_avis:
            iso_file("/kept.mp4", "iso8", "iso8avismsf1miaf");
            break;
        case Target::read_only_kind:
            path = dir + (output == Output::shot     ? "/kept.bmp"
                          : output == Output::record ? "/kept.mp4"
                                                     : "/kept.ini");
            write_text(path, output == Output::shot     ? one_pixel_bmp()
                             : output == Output::record ? mp4_header
                                                        : std::string("[sound]\nvolume = 40\n"));
            chmod(path.c_str(), 0444);
            break;
        }
        added = {"--frames", "3"};
        if (output == Output::shot) added.insert(added.end(), {"--shot", "2", path});
        if (output == Output::record) added.insert(added.end(), {"--record", path});
        if (output == Output::settings) added.insert(added.end(), {"--settings", path});
        if (row.target == Target::inputs_replay) added.insert(added.end(), {"--inputs", replay});
        if (row.target == Target::other_output && output == Output::shot)
            added.insert(added.end(), {"--record", path});
        if (row.target == Target::other_output && output != Output::shot)
            added.insert(added.end(), {"--shot", "2", path});
        return path;
    }

    // The set as it was written, after a run that may have replaced a file of it.
    void keep_the_sets_whole() {
        SyntheticSetOptions flat;
        flat.layout = SyntheticLayout::flat;
        flat.compression = SyntheticCompression::stored;
        SyntheticSetOptions zipped;
        std::error_code ec;
        if (!(held_at(archives + "/vorlane.zip") == archives_held)) {
            fs::remove_all(archives, ec);
            ASSERT_EQ(write_host_test_set(archives, zipped), "");
        }
        if (!(held_at(loose) == loose_held) ||
            !(held_at(loose + "/" + rom_image_table[0].member) == image_held)) {
            fs::remove_all(loose, ec);
            ASSERT_EQ(write_host_test_set(loose, flat), "");
        }
    }

    // Runs the program with the row's options, its standard error into `err` and the frames
    // the game ran into `frames`. The row of another name of the program's folder runs in a
    // child process, which makes that name (another_name_of) and says in `form` how.
    int run_row(const Row& row, const std::vector<std::string>& added, std::string& err,
                uint32_t& frames) {
        game.script = put_a_file_there;
        if (row.target != Target::other_name) {
            int code = run_capturing_stderr(added, err, false);
            frames = game.frames;
            return code;
        }
        std::string said = dir + "/said.txt", seen = dir + "/seen.txt";
        int code = run_in_bounded_child([&] {
            int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) return 90;
            close(fd);
            std::string form;
            bool named = another_name_of(base_folder(), dir + "/other", form);
            int result = named ? run(added, false) : 89;
            std::ofstream(seen) << game.frames << "\n" << form << "\n";
            return result;
        });
        err = sanitizer_lines_removed(read_file(said));
        std::istringstream lines(read_file(seen));
        std::string form;
        frames = ~0u;
        lines >> frames;
        std::getline(lines >> std::ws, form);
        std::cout << "[ note     ] another name of the program's folder: " << form << "\n";
        EXPECT_NE(code, 89) << "the child's user namespace could not be mapped: " << form;
        std::error_code ec;
        fs::remove(said, ec);
        fs::remove(seen, ec);
        return code;
    }

    void run_rows(std::span<const Row> rows, Output output) {
        const char* refusal = output == Output::shot     ? "vorlane: cannot write %s: %s\n"
                              : output == Output::record ? "vorlane: cannot record %s: %s\n"
                                                         : "vorlane: cannot use %s as the "
                                                           "settings file: %s\n";
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const Expected& expected = expected_of(row, output);
            game = TestGame{};
            std::string set;
            std::vector<std::string> added;
            std::string path = lay_out(row, output, set, added);
            // Another name of the program's folder is the child's only: what it names is
            // looked at in that folder.
            std::string watched =
                row.target == Target::other_name ? base_folder() + "/vorlane.hi" : path;
            Held before = held_at(watched);
            added.push_back(set);
            std::string err;
            uint32_t frames = 0;
            int code = run_row(row, added, err, frames);
            Held after = held_at(watched);
            std::string reason = expected.reason ? expected.reason : "";
            if (reason == into_nowhere)
                reason = "it is a link into a folder that is not there (" + dir + "/nowhere)";
            if (reason == no_folder) reason = "no folder at " + dir + "/take.mp4";
            if (reason == named_old_copy) {
                std::error_code ec;
                reason = "it is named as the updater's copy of " +
                         fs::read_symlink("/proc/self/exe", ec).filename().string();
            }
            std::string line(refusal);
            line.replace(line.find("%s"), 2, path.empty() ? "\"\"" : path); // shown as ""
            line.replace(line.find("%s"), 2, reason);
            if (expected.verdict == Verdict::refused) {
                EXPECT_EQ(code, 1);
                EXPECT_EQ(frames, 0u) << "frames ran before the refusal";
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(after == before) << "what stood there was changed";
            } else if (expected.verdict == Verdict::unsaved) {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(frames, 3u);
                EXPECT_NE(err.find("vorlane: settings are read from " + path +
                                   " but never saved there: " + reason + "\n"),
                          std::string::npos) << err;
                EXPECT_TRUE(after.file.exists && !after.file.link);
                EXPECT_EQ(after.file.text, appearing_text) << "the file put there was replaced";
            } else if (expected.verdict == Verdict::late) {
                EXPECT_EQ(code, 1) << err;
                EXPECT_GT(frames, 0u);
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(after.file.exists && !after.file.link);
                EXPECT_EQ(after.file.text, appearing_text) << "the file put there was replaced";
            } else {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(frames, 3u);
                if (expected.verdict == Verdict::kept) {
                    EXPECT_TRUE(after == before) << "what stood there was changed";
                } else {
                    // A link stays, and the file it leads to is written.
                    EXPECT_EQ(after.file.link, before.file.link) << "the link was replaced";
                    const FileState& file = after.file.link ? after.led_to : after.file;
                    EXPECT_TRUE(file.exists && !file.link);
                    EXPECT_GT(file.text.size(), 0u);
                    EXPECT_FALSE(after == before) << "nothing was written";
                }
            }
            std::error_code ec;
            for (const std::string& made : made_in_base) fs::remove_all(made, ec);
            made_in_base.clear();
            keep_the_sets_whole();
        }
    }

    std::string archives, loose;
    Held archives_held, loose_held, image_held;
    std::vector<std::string> made_in_base; // what a row made in the program's folder
};

} // namespace output_paths
