// What the program writes never replaces what it must not: a picture (--shot), a recording
// (--record) or the settings are judged at start-up, before anything is written and before the
// first frame, by the name they give (the folder resolved, also for a file not there yet) and
// by what stands there. Named at a file the program reads or writes as something else (an
// archive, a loose image or a folder the ROM set was read from, the top score file, the
// replay given to --inputs, a state slot, the replays folder, the program's own file, the
// settings file, the run's other output) or at a file of another kind (a picture replaces only
// a BMP, a recording only an MP4 or AVI), they are refused with the path and the reason, and
// what stood there stays as it was: a missing path stays missing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "romset/romset.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/support/required_tools.h"

namespace fs = std::filesystem;

namespace {

// A host record of a test's own, its run files released with it.
struct FreeHostState {
    void operator()(HostState* h) const {
        run_files_free(h->files);
        delete h;
    }
};
std::unique_ptr<HostState, FreeHostState> own_host_state() {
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
constexpr const char* old_copy = "it is the updater's copy of a replaced file";
constexpr const char* not_folder = "it is not a folder";
// Filled in by the row's path: "it is a link into a folder that is not there (<folder>)" and
// "no folder at <name>".
constexpr const char* into_nowhere = "into_nowhere";
constexpr const char* no_folder = "no_folder";

const Row rows[] = {
    {"a fresh path", Target::fresh, written, written, written},
    {"the set's archive", Target::archive, refused(rom_file), refused(rom_file),
     refused(rom_file)},
    {"the set's archive through a link", Target::archive_link, refused(rom_file),
     refused(rom_file), refused(rom_file)},
    {"a loose image of the set", Target::loose_image, refused(rom_file), refused(rom_file),
     refused(rom_file)},
    {"the folder of the set", Target::set_folder,
     refused("it is a folder the ROM set was read from"),
     refused("it is a folder the ROM set was read from"),
     refused("it is a folder the ROM set was read from")},
    {"the top score file", Target::top_score, refused(top_score), refused(top_score),
     refused(top_score)},
    {"the top score file not there yet", Target::missing_top_score, refused(top_score),
     refused(top_score), refused(top_score)},
    {"the top score file named with ./ and .", Target::dotted_top_score, refused(top_score),
     refused(top_score), refused(top_score)},
    {"a link to the top score file not there yet", Target::top_score_link, refused(top_score),
     refused(top_score), refused(top_score)},
    {"the replay given to --inputs", Target::inputs_replay,
     refused("it is the replay given to --inputs"), refused("it is the replay given to --inputs"),
     refused("it is the replay given to --inputs")},
    {"a state file", Target::state, refused(state), refused(state), refused(state)},
    {"an empty state slot", Target::empty_slot, refused(state), refused(state), refused(state)},
    {"an empty slot past states/..", Target::slot_past_dot_dot, refused(state), refused(state),
     refused(state)},
    {"an empty slot through a link to the states folder", Target::slot_through_link,
     refused(state), refused(state), refused(state)},
    // For the settings, the settings file it was already: written again.
    {"the settings file", Target::settings_file, refused("it is the settings file"),
     refused("it is the settings file"), written},
    // No file to write a picture into; a recording or the settings refuse it themselves, and
    // the run goes on.
    {"another folder", Target::other_folder, refused("Is a directory"), kept, kept},
    {"the program's own file", Target::program_file, refused(program), refused(program),
     refused(program)},
    {"a file of the replays folder", Target::kept_replay, refused(replays), refused(replays),
     refused(replays)},
    {"a new name in the replays folder", Target::new_in_replays, refused(replays),
     refused(replays), refused(replays)},
    {"a fifo", Target::fifo, refused(not_regular), kept, kept},
    {"a link to a device", Target::device_link, refused(not_regular), kept, kept},
    // No line of it a section or a setting: no settings file either.
    {"a text file", Target::notes, refused(not_bmp), refused(not_recording), kept},
    // Nor is any line of these a section or a setting: no settings file.
    {"a BMP picture", Target::bmp, written, refused(not_recording), kept},
    {"an MP4 recording", Target::mp4, refused(not_bmp), written, kept},
    {"an AVI recording", Target::avi, refused(not_bmp), written, kept},
    {"the path of the other output", Target::other_output,
     refused("it is also the recording's path"), refused("it is also the picture's path"),
     refused("it is also the picture's path")},
    {"an empty path", Target::empty_path, refused("the path is empty"),
     refused("the path is empty"), refused("the path is empty")},
    // ISO media files of other brands are no recordings; video MP4s are (controls).
    {"an M4A song", Target::m4a, refused(not_bmp), refused(not_recording), kept},
    {"a HEIC photo", Target::heic, refused(not_bmp), refused(not_recording), kept},
    {"an AVIF photo", Target::avif, refused(not_bmp), refused(not_recording), kept},
    {"an MP4 of the brand mp42", Target::mp42, refused(not_bmp), written, kept},
    {"an MP4 of the brand M4V", Target::m4v, refused(not_bmp), written, kept},
    // Nothing to lose: any output may replace it. An empty settings file is read and saved.
    {"a file of no bytes", Target::no_bytes, written, written, written},
    // Where nothing stood, a file that appears is kept. The settings of a fresh path are
    // written at the start-up, so nothing can appear at them: written, as a fresh path.
    {"notes put there during the run", Target::notes_appear, late(not_bmp),
     late(not_recording), written},
    {"a file of no bytes put there during the run", Target::empty_appears, late(put_there),
     late(put_there), written},
    {"a text that begins BMX notes", Target::bmx_notes, refused(not_bmp),
     refused(not_recording), kept},
    // A link is followed: the file it leads to is judged and written, the link stays.
    {"a link to an older BMP", Target::link_to_bmp, written, refused(not_recording), kept},
    {"a link to nothing in a folder that is there", Target::dangling_link, written, written,
     written},
    {"a loop of links", Target::link_loop, refused(loop), refused(loop), refused(loop)},
    {"a link into a folder that is not there", Target::link_into_nowhere,
     refused(into_nowhere), refused(into_nowhere), refused(into_nowhere)},
    {"the top score file not there yet, through another name of its folder",
     Target::other_name, refused(top_score), refused(top_score), refused(top_score)},
    {"the states folder not there yet", Target::states_folder, refused(states_folder),
     refused(states_folder), refused(states_folder)},
    {"the replays folder not there yet", Target::replays_folder, refused(replays_folder),
     refused(replays_folder), refused(replays_folder)},
    {"the install folder not there yet", Target::install_folder, refused(install_folder),
     refused(install_folder), refused(install_folder)},
    {"the updater's list of replaced files not there yet", Target::updater_list,
     refused(updater_list), refused(updater_list), refused(updater_list)},
    {"a name in the updater's staging folder", Target::staging_folder, refused(staging),
     refused(staging), refused(staging)},
    {"the updater's copy of the program", Target::old_copy, refused(old_copy),
     refused(old_copy), refused(old_copy)},
    {"a text file's name and a slash", Target::slash_at_file, refused(not_folder),
     refused(not_folder), refused(not_folder)},
    {"a name of nothing and a slash", Target::slash_at_nothing, refused(no_folder),
     refused(no_folder), refused(no_folder)},
    // Judged again as it is put in place: what stands there then is judged, also for the
    // settings (their save at the end).
    {"notes put over a file of its kind during the run", Target::notes_over, late(not_bmp),
     late(not_recording), unsaved("it holds no section of these settings")},
};

const Expected& expected_of(const Row& row, Output output) {
    return output == Output::shot ? row.shot : output == Output::record ? row.record : row.settings;
}

// What a path holds: what stands there (never opened unless a regular file), what a link
// leads to, and a folder's names.
struct Held {
    FileState file, led_to;
    std::set<std::string> names;
    bool operator==(const Held&) const = default;
};

Held held_at(const std::string& path) {
    Held h;
    h.file = file_state(path);
    std::error_code ec;
    if (h.file.link) h.led_to = file_state(fs::weakly_canonical(path, ec));
    if (!h.file.link && fs::is_directory(path, ec))
        for (const auto& e : fs::directory_iterator(path, ec)) h.names.insert(e.path().filename());
    return h;
}

// An MP4's first box, "ftyp": its size, the brand, the version and two compatible brands.
const std::string mp4_header = std::string("\0\0\0\x18", 4) + "ftypisom" +
                              std::string("\0\0\2\0", 4) + "isommp41";
// An AVI's RIFF header with no chunk in it.
const std::string avi_header = "RIFF" + le32_bytes(4) + "AVI ";
// An ISO media file's first box, "ftyp", of the brand and the compatible brands given (four
// characters each), as its encoder writes them.
std::string ftyp_box(const std::string& brand, const std::string& compatible) {
    uint32_t size = uint32_t(16 + compatible.size());
    std::string box = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return box + "ftyp" + brand + std::string("\0\0\2\0", 4) + compatible +
           std::string("\0\0\0\x08free", 8);
}

// What the game's script puts at a path during the run, in its first frame.
std::string appearing_path, appearing_text;
void put_a_file_there(uint32_t frame) {
    if (frame == 1 && !appearing_path.empty()) write_text(appearing_path, appearing_text);
}

// Whether the root folder is a mount point. Under a chroot into a folder that is none, a mount
// namespace of the process's own would name the program's file by its path outside the chroot,
// a path the program cannot reach.
bool root_is_a_mount_point() {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string id, parent, device, root, point;
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        if (fields >> id >> parent >> device >> root >> point && point == "/") return true;
    }
    return false;
}

// Makes `folder` also seen at `at` (an empty folder): a bind mount in a mount namespace of the
// test process's own where one can be made, else a symbolic link. True for the bind mount.
bool another_name_of(const std::string& folder, const std::string& at) {
    static bool own_namespace = root_is_a_mount_point() && unshare(CLONE_NEWNS) == 0 &&
                                mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    std::error_code ec;
    fs::create_directory(at, ec);
    if (own_namespace && mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0)
        return true;
    fs::remove(at, ec);
    fs::create_directory_symlink(folder, at, ec);
    return false;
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
                                 "/kept.avi", "/loop", "/gone.out", "/other"})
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
        case Target::link_into_nowhere:
            path = dir + "/link";
            fs::create_symlink(dir + "/nowhere/take.out", path, ec);
            break;
        case Target::other_name:
            fs::remove(base + "/vorlane.hi", ec);
            bound = another_name_of(base, dir + "/other");
            std::cout << "[ note     ] another name of the program's folder: "
                      << (bound ? "a bind mount" : "a symbolic link") << "\n";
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

    void run_rows(Output output) {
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
            Held before = held_at(path);
            added.push_back(set);
            std::string err;
            game.script = put_a_file_there;
            int code = run_capturing_stderr(added, err, false);
            Held after = held_at(path);
            std::string reason = expected.reason ? expected.reason : "";
            if (reason == into_nowhere)
                reason = "it is a link into a folder that is not there (" + dir + "/nowhere)";
            if (reason == no_folder) reason = "no folder at " + dir + "/take.mp4";
            std::string line(refusal);
            line.replace(line.find("%s"), 2, path.empty() ? "\"\"" : path); // shown as ""
            line.replace(line.find("%s"), 2, reason);
            if (expected.verdict == Verdict::refused) {
                EXPECT_EQ(code, 1);
                EXPECT_EQ(game.frames, 0u) << "frames ran before the refusal";
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(after == before) << "what stood there was changed";
            } else if (expected.verdict == Verdict::unsaved) {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(game.frames, 3u);
                EXPECT_NE(err.find("vorlane: settings are read from " + path +
                                   " but never saved there: " + reason + "\n"),
                          std::string::npos) << err;
                EXPECT_TRUE(after.file.exists && !after.file.link);
                EXPECT_EQ(after.file.text, appearing_text) << "the file put there was replaced";
            } else if (expected.verdict == Verdict::late) {
                EXPECT_EQ(code, 1) << err;
                EXPECT_GT(game.frames, 0u);
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(after.file.exists && !after.file.link);
                EXPECT_EQ(after.file.text, appearing_text) << "the file put there was replaced";
            } else {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(game.frames, 3u);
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
            unbind();
            std::error_code ec;
            for (const std::string& made : made_in_base) fs::remove_all(made, ec);
            made_in_base.clear();
            keep_the_sets_whole();
        }
    }

    // The bind mount goes before the test's folder is removed, also after a failed row: that
    // removal would otherwise go on into the program's folder through it.
    void TearDown() override {
        unbind();
        Program::TearDown();
    }
    void unbind() {
        if (!bound) return;
        std::string other = dir + "/other";
        umount2(other.c_str(), MNT_DETACH);
        std::error_code ec;
        if (fs::equivalent(other, base_folder(), ec)) {
            fprintf(stderr, "cannot undo the bind mount at %s\n", other.c_str());
            _exit(1);
        }
        bound = false;
    }

    std::string archives, loose;
    Held archives_held, loose_held, image_held;
    bool bound = false;                    // dir/other is a bind mount
    std::vector<std::string> made_in_base; // what a row made in the program's folder
};

} // namespace

TEST_F(OutputPaths, APictureIsWrittenOnlyWhereItMayBe) { run_rows(Output::shot); }

TEST_F(OutputPaths, ARecordingIsWrittenOnlyWhereItMayBe) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    run_rows(Output::record);
}

TEST_F(OutputPaths, TheSettingsAreWrittenOnlyWhereTheyMayBe) { run_rows(Output::settings); }

namespace {

// The path the case's game starts a recording at in its first frame, and what the start gave.
std::string started_path, start_error;
int start_result = -1;

void start_a_recording(uint32_t frame) {
    if (frame != 1) return;
    char error[160] = "";
    start_result = start_recording(started_path.c_str(), error, sizeof error);
    start_error = error;
    if (start_result) stop_recording(nullptr, nullptr);
}

} // namespace

// A recording started in the run (F12's) is judged as the one "--record" names is: refused at
// a file the program reads (here through a link of an AVI's name to the set's archive), at the
// name of an empty state slot (which stays missing) and at a file of another kind; at a fresh
// path and over an AVI it starts.
TEST_F(OutputPaths, ARecordingStartedInTheRunIsJudgedAsOneAtTheStart) {
    struct Case {
        const char* what;
        std::string path;
        const char* error; // "": the recording starts
    };
    std::string slot = base_folder() + "/states/slot5.state";
    const Case cases[] = {
        {"a fresh path", dir + "/take.avi", ""},
        {"an AVI recording", dir + "/kept.avi", ""},
        {"the set's archive through a link", dir + "/link.avi",
         "it is a file the ROM set was read from"},
        {"an empty state slot", slot, "it is a state file"},
        {"a text file", dir + "/notes.avi", "it is not an MP4 or AVI recording"},
    };
    std::error_code ec;
    fs::create_directory(base_folder() + "/states", ec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = start_a_recording;
        started_path = c.path;
        for (const std::string& name : {dir + "/take.avi", dir + "/link.avi", slot})
            fs::remove(name, ec);
        fs::create_symlink(archives + "/vorlane.zip", dir + "/link.avi", ec);
        write_text(dir + "/kept.avi", avi_header);
        write_text(dir + "/notes.avi", "to record: the second stage\n");
        Held before = held_at(c.path);
        start_result = -1;
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "3", archives}, err, false), 0) << err;
        EXPECT_EQ(start_result, c.error[0] ? 0 : 1);
        EXPECT_EQ(start_error, c.error);
        if (c.error[0]) EXPECT_TRUE(held_at(c.path) == before) << "what stood there was changed";
        else EXPECT_FALSE(held_at(c.path) == before) << "nothing was written";
        EXPECT_TRUE(held_at(archives + "/vorlane.zip") == archives_held);
    }
}

namespace {

// Drops `folder` onto the drop window of a run in this process: pushed once SDL takes drops,
// it waits in the queue for the window's poll. Ends with the drop pushed or the run ended.
class FolderDropper {
public:
    explicit FolderDropper(std::string folder) : folder(std::move(folder)) {
        thread = std::thread([this] {
            while (!ended) {
                if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_EventState(SDL_DROPFILE, SDL_QUERY)) {
                    SDL_Event e = {};
                    e.type = SDL_DROPFILE;
                    e.drop.file = SDL_strdup(this->folder.c_str());
                    if (SDL_PushEvent(&e) == 1) return;
                    SDL_free(e.drop.file);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FolderDropper() {
        ended = true;
        thread.join();
    }

private:
    std::string folder;
    std::atomic<bool> ended{false};
    std::thread thread;
};

} // namespace

// The folder dropped onto the drop window is saved in the settings before the outputs are
// looked at: a refused recording keeps it, as a run that goes on does; a settings path that
// names a file the program reads (the replay given to --inputs, here text) gets nothing.
TEST_F(OutputPaths, AFolderDroppedIsKeptWhenARecordingIsRefused) {
    struct Case {
        const char* what;
        bool record_at_archive, settings_at_replay;
        int code;
        const char* refused; // the start of the refusal's line; null when the run goes on
    };
    const Case cases[] = {
        {"a recording at a fresh path", false, false, 0, nullptr},
        {"a recording at the set's archive", true, false, 1, "vorlane: cannot record "},
        {"the settings at the replay given to --inputs", false, true, 1,
         "vorlane: cannot use "},
    };
    std::string empty = dir + "/no_roms", replay = dir + "/play.inp";
    fs::create_directory(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        std::string settings = c.settings_at_replay ? replay : dir + "/x.ini";
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        write_text(replay, "0 INPUTS ffff\n");
        std::string before = read_file(settings);
        std::string take = c.record_at_archive ? archives + "/vorlane.zip" : dir + "/take.avi";
        std::vector<std::string> args = {"vorlane", "--no-sound", "--settings", settings,
                                         "--frames", "3", "--record", take};
        if (c.settings_at_replay) args.insert(args.end(), {"--inputs", replay});
        args.push_back(empty);
        capture_stderr();
        int code;
        {
            FolderDropper dropper(archives);
            code = run_host_main(args);
        }
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, c.code) << err;
        if (c.refused) {
            EXPECT_NE(err.find(c.refused), std::string::npos) << err;
        }
        std::string now = read_file(settings);
        if (c.settings_at_replay) {
            EXPECT_EQ(now, before) << "the settings were saved over the replay";
        } else {
            EXPECT_NE(now.find("\nrom = " + archives + "\n"), std::string::npos) << now;
        }
        EXPECT_TRUE(held_at(archives + "/vorlane.zip") == archives_held);
    }
}

// The ROM set's files are told apart by device and inode together: a source record whose inode
// is a file's but whose device is another's names a file elsewhere, not this one.
TEST(OutputClash, AFileOfTheSetIsItsDeviceAndInodeTogether) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string picture = tmp / "kept.bmp";
    write_text(picture, one_pixel_bmp());
    struct Case {
        const char* what;
        std::string path;
        bool folder;
        uint64_t device_step; // added to the device of what stands at the path
        const char* reason;   // null: the picture may be written there
    };
    const Case cases[] = {
        {"a file's device and inode", picture, false, 0, "it is a file the ROM set was read from"},
        {"a file's inode on another device", picture, false, 1, nullptr},
        {"a folder's device and inode", tmp.path, true, 0,
         "it is a folder the ROM set was read from"},
        {"a folder's inode on another device", tmp.path, true, 1, "Is a directory"},
    };
    auto h = own_host_state();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr); // the program's files beside it
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat info;
        ASSERT_EQ(stat(c.path.c_str(), &info), 0);
        RomSource& source = h->rom_set.sources[3];
        source = {};
        (c.folder ? source.folder_device : source.file_device) = info.st_dev + c.device_step;
        (c.folder ? source.folder_inode : source.file_inode) = info.st_ino;
        run_files_take_rom_set(*h);
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason);
    }
}

// A name is judged with its folder resolved as far as it is there and the rest read as
// written: the program's files are caught before their folders are made (a states or replays
// folder is made during a run), through "..", and through a link to the program's folder.
TEST(OutputClash, ANameIsJudgedAlsoBeforeItsFolderIsThere) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", link = tmp / "link";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(symlink("program", link.c_str()), 0);
    struct Case {
        std::string path;
        const char* reason; // null: the picture may be written there
    };
    const Case cases[] = {
        {program + "/shot.bmp", nullptr},
        {program + "/states/slot6.state", "it is a state file"},
        {program + "/states/../states/slot6.state", "it is a state file"},
        {link + "/vorlane.hi", "it is the top score file"},
        {link + "/./states/slot2.state", "it is a state file"},
        {program + "/replays/shot.bmp", "it is in the folder of the kept replays"},
        {program + "/replays/../shot.bmp", nullptr},
    };
    auto h = own_host_state();
    ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    for (const Case& c : cases)
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason)
            << c.path;
}

// A relative name is judged from the current folder: when that folder cannot be named (it was
// removed), a relative output is refused with the reason, and an absolute one is judged as ever.
TEST(OutputClash, ARelativeNameIsRefusedWhenTheCurrentFolderHasNoName) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", gone = tmp / "gone";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    auto h = own_host_state();
    ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    std::string here = fs::current_path();
    ASSERT_EQ(chdir(gone.c_str()), 0);
    rmdir(gone.c_str());
    const char* relative = output_clash(*h, "take.bmp", ProgramOutput::picture);
    std::string said = relative ? relative : "";
    const char* absolute = output_clash(*h, (tmp / "take.bmp").c_str(), ProgramOutput::picture);
    EXPECT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(said, "it is a relative name and the current folder cannot be named (No such "
                    "file or directory)");
    EXPECT_STREQ(absolute, nullptr);
}

namespace {

// A system without /proc: the program's own file cannot be read from it.
bool no_proc(char* path, size_t size) {
    if (size) path[0] = 0;
    return false;
}

} // namespace

// Without /proc the program's own file is the one it was started by (a link to it followed);
// when that names nothing either, no output is written, since none can be told apart from it.
TEST(OutputClash, WithoutProcTheProgramIsThePathItWasStartedBy) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", exe = program + "/vorlane", link = tmp / "run";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    write_text(exe, "#!/bin/sh\n");
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    ASSERT_EQ(symlink(exe.c_str(), link.c_str()), 0);
    struct Case {
        const char* what;
        std::string started_as, path;
        const char* reason;
    };
    const char* own = "it is the program's own file";
    const char* unnamed =
        "the program's own file cannot be named, so nothing can be told apart from it";
    const Case cases[] = {
        {"started by its path", exe, exe, own},
        {"started through a link", link, exe, own},
        {"started through a link, another file", link, tmp / "take.bmp", nullptr},
        {"started by a name of nothing", tmp / "nothing", tmp / "take.bmp", unnamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = own_host_state();
        ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
        ASSERT_EQ(run_files_build(*h, c.started_as.c_str(), no_proc), nullptr);
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason);
    }
}

namespace {

// The case's F12 recording: started in frame 1, a player's file put at its path in frame 2,
// stopped in frame 3 as the key stops it.
std::string f12_path, f12_put, f12_stop_message;
bool f12_put_there = false;
int f12_started = -1, f12_stopped = -1;

void record_while_a_file_comes(uint32_t frame) {
    char error[160] = "";
    if (frame == 1) f12_started = start_recording(f12_path.c_str(), error, sizeof error);
    if (frame == 2 && f12_put_there) write_text(f12_path, f12_put);
    if (frame == 3 && f12_started) {
        f12_stopped = stop_recording("RECORDING STOPPED", "RECORDING ERROR");
        f12_stop_message = host.message_text;
    }
}

} // namespace

// A recording started in the run is judged again as it is put in place: a file put where
// nothing stood is kept, the refusal named as at the start and on the screen; the run goes on.
// With nothing put there (the control) the recording takes the path.
TEST_F(OutputPaths, ARecordingStartedInTheRunKeepsAFilePutAtItsPath) {
    struct Case {
        const char* what;
        bool put_there;
        std::string put;
        const char* reason; // null: recorded
    };
    const Case cases[] = {
        {"nothing put there", false, "", nullptr},
        {"notes put there", true, "my notes\n", "it is not an MP4 or AVI recording"},
        {"a file of no bytes put there", true, "", "a file was put there during the run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = record_while_a_file_comes;
        f12_path = dir + "/take.avi";
        f12_put = c.put;
        f12_put_there = c.put_there;
        f12_started = f12_stopped = -1;
        f12_stop_message.clear();
        std::error_code ec;
        fs::remove(f12_path, ec);
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "5", archives}, err, false), 0) << err;
        EXPECT_EQ(f12_started, 1) << err;
        if (c.reason) {
            EXPECT_EQ(f12_stopped, 0);
            EXPECT_EQ(f12_stop_message, "CANNOT RECORD");
            EXPECT_NE(err.find("vorlane: cannot record " + f12_path + ": " + c.reason),
                      std::string::npos) << err;
            EXPECT_EQ(read_file(f12_path), c.put) << "the file put there was replaced";
        } else {
            EXPECT_EQ(f12_stopped, 1) << err;
            EXPECT_EQ(f12_stop_message, "RECORDING STOPPED");
            EXPECT_EQ(read_file(f12_path).substr(0, 4), "RIFF");
        }
        // A refused recording is kept beside the path, and said so.
        int kept = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("vorlane-unfinished-", 0) == 0) {
                kept++;
                EXPECT_NE(err.find("is kept in " + e.path().string()), std::string::npos)
                    << err;
                fs::remove(e.path(), ec);
            }
        EXPECT_EQ(kept, c.reason ? 1 : 0);
    }
}

// A path of the run's files is kept whole or the start-up refused: a cut one would name another
// file. The longest that fits is kept (the control).
TEST(OutputClash, APathTooLongForTheRecordIsRefused) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    auto h = own_host_state();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr);
    std::string fits = "/" + std::string(1098, 'a'), over = fits + "a";
    h->options.inputs_path = fits.c_str();
    EXPECT_EQ(run_files_build(*h, nullptr), nullptr);
    h->options.inputs_path = over.c_str();
    const char* error = run_files_build(*h, nullptr);
    EXPECT_STREQ(error, ("the path " + over + " is too long (at most 1099 characters)").c_str());
}

// The updater's list of replaced files is read as the updater reads it: every copy it names is
// in the record, however many; a name whose copy's path does not fit the record is left out,
// and the run goes on (the updater cannot name that copy either); a line longer than the
// updater takes names nothing. The controls: a copy at the longest path that fits, and a line
// of the longest length the updater takes, are judged.
TEST(OutputClash, EveryCopyTheUpdatersListNamesIsJudged) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    // A program folder deep enough for a listed name to pass the record's 1,099 characters.
    std::string base = tmp.path + "/" + std::string(250, 'p') + "/" + std::string(250, 'q') +
                       "/" + std::string(100, 'r');
    std::error_code ec;
    fs::create_directories(base, ec);
    ASSERT_FALSE(ec);
    auto h = own_host_state();
    ASSERT_EQ(derive_paths(*h, base.c_str()), nullptr);
    size_t room = 1099 - base.size() - 1 - 4; // the longest name: "/" before it, ".old" after
    ASSERT_LT(room, 511u);
    auto name_of_length = [](size_t n, char c) {
        std::string name;
        while (name.size() + 1 < n)
            name += std::string(std::min<size_t>(200, n - name.size() - 1), c) + "/";
        name += std::string(n - name.size(), c);
        return name;
    };
    std::string longest = name_of_length(room, 'l'), over = name_of_length(room + 1, 'o');
    std::string widest = name_of_length(511, 'w'), wider = name_of_length(512, 'x');
    std::string list = over + "\n" + longest + "\n";
    for (int i = 0; i < 100; ++i) list += "sub/copy" + std::to_string(i) + "\n";
    write_text(base + "/update_old.txt", list);
    const char* error = run_files_build(*h, nullptr);
    EXPECT_STREQ(error ? error : "", "");
    const char* copy = "it is the updater's copy of a replaced file";
    for (int i : {0, 60, 99}) {
        std::string at = base + "/sub/copy" + std::to_string(i) + ".old";
        const char* reason = output_clash(*h, at.c_str(), ProgramOutput::picture);
        EXPECT_STREQ(reason ? reason : "", copy) << i;
    }
    std::string at = base + "/" + longest + ".old";
    const char* reason = output_clash(*h, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", copy) << "the longest that fits";
    // Lines of the longest length the updater takes and one more, under a short folder.
    auto short_base = own_host_state();
    ASSERT_EQ(derive_paths(*short_base, tmp.path.c_str()), nullptr);
    write_text(tmp / "update_old.txt", widest + "\n" + wider + "\n");
    EXPECT_EQ(run_files_build(*short_base, nullptr), nullptr);
    at = tmp / (widest + ".old");
    reason = output_clash(*short_base, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", copy) << "511 characters";
    at = tmp / (wider + ".old");
    reason = output_clash(*short_base, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", "") << "512 characters";
}
