// The program binary itself: a headless run that saves a shot, and a run under Xvfb whose
// real window is captured from the X server.
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "board/m68k.h"
#include "host/program.h"
#include "media/recorder.h"
#include "tests/host/program_support.h"
#include "tests/host/recording_support.h"
#include "tests/host/window_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/required_tools.h"
#include "tests/support/temp_folder.h"
#include "updater/updater.h"

TEST(ProgramBinary, HeadlessShotOfTheWindowSize) {
    TempFolder tmp;
    std::string dir = tmp.path, roms = synthetic_rom_folder();
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(roms.empty());
    pid_t pid = spawn({program_path(), "--hidden", "--no-sound", "--settings", dir + "/x.ini",
                       "--frames", "30", "--shot", "20", dir + "/s.bmp", roms},
                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 0);
    Bmp bmp;
    ASSERT_TRUE(read_bmp(dir + "/s.bmp", bmp));
    EXPECT_EQ(bmp.width, 1280);
    EXPECT_EQ(bmp.height, 720);
    EXPECT_EQ(bmp.pixel(0, 0), 0x060912u);
    EXPECT_EQ(bmp.pixel(1279, 719), 0x060912u);
    // The settings file was written with the defaults.
    struct stat info;
    EXPECT_EQ(stat((dir + "/x.ini").c_str(), &info), 0);
}

// With no display to reach and no driver named, SDL falls back to a driver that shows nothing:
// the program says so and stops instead of running unseen.
TEST(ProgramBinary, NoDisplayEndsTheStartUp) {
    TempFolder scratch("vorlane_nodisplay");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // The display libraries SDL tries keep allocations to the end, which a sanitizer build
    // would count as our leaks.
    std::vector<std::string> no_leak_check = {"ASAN_OPTIONS=detect_leaks=0"};
    pid_t pid = spawn({program_path(), "--no-sound", "--settings", dir + "/x.ini", "--frames",
                       "5", roms},
                      no_leak_check, no_display, dir + "/err.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 1);
    EXPECT_NE(read_whole(dir + "/err.txt").find("vorlane: no display to open the window on\n"),
              std::string::npos)
        << read_whole(dir + "/err.txt");
    // A hidden run needs no display.
    pid = spawn({program_path(), "--hidden", "--no-sound", "--settings", dir + "/x.ini",
                 "--frames", "5", roms},
                no_leak_check, no_display, dir + "/err2.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 0) << read_whole(dir + "/err2.txt");
}

// The program's window, as the test finds it on the display: the window that was viewable when
// it was found, its attributes then, and what its capture showed.
struct SeenWindow {
    Window window = 0;
    XWindowAttributes attributes = {};
    unsigned long margin = 0, left_edge = 0, picture = 0;
    bool presented = false; // a frame reached the window: its margin shows the dark background
};

// Looks for the viewable window titled `title` and captures it, again and again, until it shows
// a presented frame (without `for_frame`, until it is first captured) or `program` has ended
// (at the latest after its frames, however slowly they run): no clock limits the wait. A window
// that can no longer be captured (it went) is looked for afresh. The program is then asked to
// end, as the system asks it, and waited for; its exit code goes to `code`.
SeenWindow watch_window(Xlib& x, Display* d, pid_t program, const char* title, bool for_frame,
                        int& code) {
    SeenWindow seen;
    bool running = true;
    Window w = 0;
    XWindowAttributes a = {};
    while (!(seen.presented || (seen.window && !for_frame)) &&
           (running = still_running(program, code))) {
        if (!w) w = x.viewable(d, title, a);
        XImage* image = w ? x.get_image(d, w, 0, 0, unsigned(a.width), unsigned(a.height),
                                        AllPlanes, ZPixmap)
                          : nullptr;
        if (image) {
            seen.window = w;
            seen.attributes = a;
            seen.margin = XGetPixel(image, 5, 5) & 0xFFFFFF;
            seen.left_edge = XGetPixel(image, 369, 360) & 0xFFFFFF;
            seen.picture = XGetPixel(image, 640, 360) & 0xFFFFFF;
            seen.presented = seen.margin == 0x060912u;
            XDestroyImage(image);
        } else {
            w = 0;
        }
        if (!seen.presented) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (running) kill(program, SIGTERM);
    if (running) code = wait_exit(program);
    return seen;
}

// The top-level windows mapped on the display since the test asked to hear of them, in order.
std::vector<Window> windows_mapped(Xlib& x, Display* d) {
    x.sync(d, False); // every event the server sent before now is queued
    std::vector<Window> mapped;
    while (x.pending(d)) {
        XEvent e;
        x.next_event(d, &e);
        if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d))
            mapped.push_back(e.xmap.window);
    }
    return mapped;
}

// The window shows its first frame, and it is the only window the program ever showed: no
// empty window came up before it and went again (as one does when the renderer replaces the
// window it was made for).
TEST(ProgramBinary, RealWindowUnderXvfb) {
    XvfbCase window_case("1600x900x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    Display* d = server.display;
    x.select_input(d, DefaultRootWindow(d), SubstructureNotifyMask);
    x.sync(d, False);
    TempFolder tmp;
    std::string dir = tmp.path, roms = synthetic_rom_folder();
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(roms.empty());
    write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\nvsync = off\n");
    // The frames are the end of a run whose window never shows a frame; a run that shows one
    // is asked to end once it has been seen.
    pid_t program = spawn({program_path(), "--no-sound", "--settings", dir + "/x.ini", "--frames",
                           "1200", roms},
                          // The X11 driver's system libraries (D-Bus) keep allocations to the
                          // end, which a sanitizer build would count as our leaks.
                          {"DISPLAY=" + server.name, "SDL_VIDEODRIVER=x11",
                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(program, 0) << "the program did not start";
    int code = -1;
    std::string title = game_window_title();
    SeenWindow seen = watch_window(x, d, program, title.c_str(), true, code);
    ASSERT_NE(seen.window, 0u) << "no window titled \"" << title << "\" was captured "
                               << "before the program ended (exit " << code << ")";
    EXPECT_EQ(seen.attributes.width, 1280);
    EXPECT_EQ(seen.attributes.height, 720);
    EXPECT_EQ(seen.margin, 0x060912u) << "no frame was presented before the program ended";
    if (seen.presented) {
        EXPECT_EQ(seen.left_edge, 0x060912u); // the fit picture starts at x 370
        EXPECT_EQ(seen.picture, 0x000000u);   // the board picture: nothing drawn yet
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(windows_mapped(x, d), std::vector<Window>{seen.window})
        << "another window was shown before the one that showed the frame";
}

// A scale too large for the display opens the window at the largest scale that fits, for this
// run only: the settings file keeps the scale that was set.
TEST(ProgramBinary, WindowFitsADisplayOfKnownSize) {
    XvfbCase window_case("1024x768x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    TempFolder scratch("vorlane_fit");
    ASSERT_FALSE(scratch.path.empty());
    std::string settings = scratch / "x.ini", roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    write_text(settings, "[game]\ncheck_updates = off\n[window]\nscale = 8\n"
                         "[video]\nvsync = off\npanels = off\n");
    pid_t program = spawn({program_path(), "--no-sound", "--settings", settings, "--frames",
                           "1200", roms},
                          {"DISPLAY=" + server.name, "SDL_VIDEODRIVER=x11",
                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(program, 0);
    int code = -1;
    std::string title = game_window_title();
    SeenWindow seen = watch_window(x, server.display, program, title.c_str(), false, code);
    ASSERT_NE(seen.window, 0u) << "no window titled \"" << title << "\" was captured "
                               << "before the program ended (exit " << code << ")";
    EXPECT_EQ(code, 0);
    // 3 x 320 = 960 is higher than 768; 2 x 320 = 640 fits.
    EXPECT_EQ(seen.attributes.width, 480);
    EXPECT_EQ(seen.attributes.height, 640);
    EXPECT_NE(read_whole(settings).find("\nscale = 8\n"), std::string::npos)
        << read_whole(settings);
}

// What a window manager does to a new window (it maps it inside a frame of its own, shown a
// moment later), and what uncovering a window does, leave the window without its picture: what
// was presented before is lost. The program presents again when the window tells it is shown
// or exposed. Here the window is taken off the display and put back, which loses its picture;
// once the program has handled the events that tell of it, the picture is in it again.
TEST(ProgramBinary, AWindowShownAgainShowsThePictureOnceItsEventsAreHandled) {
    XvfbCase window_case("1600x900x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    write_text(tmp / "x.ini", "[game]\ncheck_updates = off\n[video]\nvsync = off\n");
    std::string seen_path = tmp / "seen.txt";
    // The program runs in a child of its own, in this process's code: the test decides when it
    // handles its events, so nothing else of it can present meanwhile. (The X11 driver's system
    // libraries also keep allocations to the end, which a sanitizer build's leak check at the
    // end of the test program would count.)
    int code = run_in_bounded_child([&] {
        ProgramOnDisplay program;
        if (int failed = program.start(x, server, {"--no-sound", "--settings", tmp / "x.ini",
                                                   roms}))
            return failed;
        Display* d = program.mine;
        Display* program_display = program.program_display;
        Window w = program.window;
        std::ofstream seen(seen_path);
        poll_events(); // the events of the start-up's showing
        x.sync(program_display, False);
        seen << window_margin(x, d, w) << '\n';
        x.unmap_window(d, w);
        x.map_window(d, w);
        x.sync(d, False);
        seen << window_margin(x, d, w) << '\n';
        if (!wait_for_expose(program_display)) return 3;
        poll_events();
        x.sync(program_display, False); // all it drew is on the display
        seen << window_margin(x, d, w) << '\n';
        seen.close();
        program.end(x);
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: the start-up failed, 2: no X11 window, 3: no expose event";
    std::ifstream seen(seen_path);
    long shown = -1, uncovered = -1, handled = -1;
    seen >> shown >> uncovered >> handled;
    EXPECT_EQ(shown, 0x060912) << "the shown window holds no picture";
    // Taking the window off the display lost its picture, or the case shows nothing.
    EXPECT_NE(uncovered, 0x060912) << "the window kept its picture when it was put back";
    EXPECT_EQ(handled, 0x060912) << "the window put back holds no picture after its events";
}

namespace {

// The few calls of the X server's damage extension the test needs, loaded at run time: they
// tell when a client has drawn into a window.
struct Xdamage {
    using Damage = XID;
    void* library = dlopen("libXdamage.so.1", RTLD_NOW);
    template <typename F> F get(const char* name) {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    Bool (*query_extension)(Display*, int*, int*) =
        get<Bool (*)(Display*, int*, int*)>("XDamageQueryExtension");
    Damage (*create)(Display*, Drawable, int) =
        get<Damage (*)(Display*, Drawable, int)>("XDamageCreate");
    void (*subtract)(Display*, Damage, XID, XID) =
        get<void (*)(Display*, Damage, XID, XID)>("XDamageSubtract");
    bool ok() const { return query_extension && create && subtract; }
};

// The next event of the display for which `wanted` holds, or false once `program` has ended
// without one. The program's life is looked at whenever the display has been quiet a while.
template <class Wanted>
bool next_event_while_running(Xlib& x, Display* d, pid_t program, int& code, XEvent& e,
                              Wanted wanted) {
    for (;;) {
        while (x.pending(d)) {
            x.next_event(d, &e);
            if (wanted(e)) return true;
        }
        if (!still_running(program, code)) return false;
        pollfd connection = {ConnectionNumber(d), POLLIN, 0};
        poll(&connection, 1, 100);
    }
}

} // namespace

// The ROM drop window, shown again after it was taken off the display (which loses what was
// drawn in it), has its picture drawn again: the first drawing into it after that is the
// window's picture, not an empty window. The program's loop would draw it on every poll by
// itself; VORLANE_DROP_WINDOW_IDLE_DRAW=off leaves the drawing to the show and expose events,
// so that only the window's answer to them can draw. Whether it drew is asked after the
// program has handled those events: the case pings the window (_NET_WM_PING, which SDL answers
// while it reads the X events of a poll) and pings again at each answer; the events of putting
// the window back came before the first ping, so once 30 answers came, the program's loop has
// gone past them, with no clock.
TEST(ProgramBinary, TheDropWindowShownAgainDrawsItsPicture) {
    Xdamage damage;
    if (!damage.ok()) SKIP_WITHOUT_XVFB("libXdamage is not available");
    XvfbCase window_case("1600x900x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    if (!x.intern_atom || !x.send_event) SKIP_WITHOUT_XVFB("libX11 is not available");
    Display* d = server.display;
    int damage_event = 0, damage_error = 0;
    ASSERT_TRUE(damage.query_extension(d, &damage_event, &damage_error));
    x.select_input(d, DefaultRootWindow(d), SubstructureNotifyMask);
    x.sync(d, False);
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::filesystem::create_directories(tmp / "no_roms");
    write_text(tmp / "x.ini", "[game]\ncheck_updates = off\n");
    pid_t program = spawn({program_path(), "--no-sound", "--settings", tmp / "x.ini",
                           tmp / "no_roms"},
                          {"DISPLAY=" + server.name, "SDL_VIDEODRIVER=x11",
                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                           "VORLANE_DROP_WINDOW_IDLE_DRAW=off"});
    ASSERT_GT(program, 0) << "the program did not start";
    int code = -1;
    const char* title = "Vorlane Trevik - ROM Set Required";
    XEvent e;
    bool mapped = next_event_while_running(x, d, program, code, e, [&](const XEvent& m) {
        return m.type == MapNotify && m.xmap.event == DefaultRootWindow(d) &&
               x.find(d, m.xmap.window, title) == m.xmap.window;
    });
    ASSERT_TRUE(mapped) << "the program ended (exit " << code << ") without its drop window";
    Window w = e.xmap.window;
    Xdamage::Damage drawn = damage.create(d, w, 3); // XDamageReportNonEmpty
    // While the server is held, the program's drawing waits: the window is seen as put back.
    x.grab_server(d);
    x.unmap_window(d, w);
    x.map_window(d, w);
    long uncovered = window_margin(x, d, w);
    // From here on the next drawing is reported; what putting the window back reported is
    // passed over.
    damage.subtract(d, drawn, None, None);
    x.sync(d, False);
    while (x.pending(d)) x.next_event(d, &e);
    const Atom protocols = x.intern_atom(d, "WM_PROTOCOLS", False);
    const Atom ping_atom = x.intern_atom(d, "_NET_WM_PING", False);
    auto ping = [&](long number) {
        XEvent p = {};
        p.xclient.type = ClientMessage;
        p.xclient.window = w;
        p.xclient.message_type = protocols;
        p.xclient.format = 32;
        p.xclient.data.l[0] = long(ping_atom);
        p.xclient.data.l[1] = number;
        p.xclient.data.l[2] = long(w);
        x.send_event(d, w, False, NoEventMask, &p);
        x.sync(d, False);
    };
    x.ungrab_server(d);
    x.sync(d, False);
    ping(1);
    const long answers_needed = 30;
    long answers = 0;
    bool drew = false;
    bool seen = next_event_while_running(x, d, program, code, e, [&](const XEvent& m) {
        if (m.type == damage_event) return drew = true; // XDamageNotify
        if (m.type == ClientMessage && m.xclient.message_type == protocols &&
            Atom(m.xclient.data.l[0]) == ping_atom && m.xclient.data.l[1] == answers + 1) {
            if (++answers == answers_needed) return true;
            ping(answers + 1);
        }
        return false;
    });
    long first_drawn = window_margin(x, d, w);
    if (still_running(program, code)) {
        kill(program, SIGTERM); // closes the window: the program ends as cancelled
        code = wait_exit(program);
    }
    EXPECT_TRUE(seen) << "the program ended (exit " << code << ") without drawing again";
    EXPECT_TRUE(drew) << "the program handled the events of the window put back (" << answers
                      << " pings answered) without drawing";
    EXPECT_NE(uncovered, 0x0A0E1C) << "the window kept its picture when it was put back";
    EXPECT_EQ(first_drawn, 0x0A0E1C) << "the first drawing after it was put back is not the "
                                     << "window's picture";
    EXPECT_EQ(code, 1);
}

// A new window is shown lit: what show_window_lit draws is in it as soon as it is on the screen,
// before any of its events is handled and before anything else is drawn; without a window
// manager it would show what lay behind it until then.
TEST(ProgramBinary, ANewWindowIsLitAsSoonAsItIsShown) {
    XvfbCase window_case("1600x900x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string seen_path = tmp / "seen.txt";
    int code = run_in_bounded_child([&] {
        setenv("DISPLAY", server.name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
        SDL_Window* window = SDL_CreateWindow("lit", 100, 100, 320, 200, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        Display* d = x.open_display(server.name.c_str());
        if (!renderer || !d || !SDL_GetWindowWMInfo(window, &info) ||
            info.subsystem != SDL_SYSWM_X11)
            return 2;
        show_window_lit(window, renderer, [](SDL_Renderer* r) {
            SDL_SetRenderDrawColor(r, 0x0A, 0x0E, 0x1C, 255);
            SDL_RenderClear(r);
        });
        x.sync(info.info.x11.display, False); // all it drew is on the display
        std::ofstream(seen_path) << window_margin(x, d, info.info.x11.window) << '\n';
        x.close_display(d);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: no video, 2: no X11 window";
    long lit = -1;
    std::ifstream(seen_path) >> lit;
    EXPECT_EQ(lit, 0x0A0E1C) << "the shown window holds what lay behind it";
}

namespace {

// The case's hook in front of the host's (recording_hooks), asked while the recorder waits on
// the encoder: at its first question it takes the window off the display and puts it back
// (which loses its picture), waits until SDL has the expose queued, asks the host's hook, and
// notes the window's margin then; then it lets the stand-in encoder go on.
struct UncoverWhileWaiting {
    Xlib* x;
    ProgramOnDisplay* program;
    HeldEncoder* encoder;
    long uncovered = -1, answered = -1;
    std::string message;
    bool asked = false, answer = false;
};
UncoverWhileWaiting uncover;

bool uncover_and_ask(void*) {
    UncoverWhileWaiting& u = uncover;
    if (u.asked) return ask_the_host_behind();
    u.asked = true;
    Display* mine = u.program->mine;
    Window w = u.program->window;
    u.x->unmap_window(mine, w);
    u.x->map_window(mine, w);
    u.x->sync(mine, False);
    u.uncovered = window_margin(*u.x, mine, w);
    if (wait_for_expose(u.program->program_display)) {
        u.answer = ask_the_host_behind();
        u.x->sync(u.program->program_display, False);
        u.answered = window_margin(*u.x, mine, w);
        u.message = host.message_text;
    }
    u.encoder->let_go();
    return u.answer;
}

// The game in place of the reset entry: it waits for each frame's interrupt (the synthetic set's
// handler at 0x000100, registered by the program's tests in this test program).
void idle_reset_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (;;) m68k_stop(0x2000);
}

} // namespace

// While the recorder waits on an encoder that takes nothing, the frame loop stands: a window
// uncovered then is given its last picture again, with a message of what the program waits for.
// The stand-in encoder takes two frames, then waits on a fifo the case writes once it looked.
TEST(ProgramBinary, AWindowUncoveredWhileTheRecorderWaitsShowsItsPicture) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    XvfbCase window_case("1600x900x24");
    if (const char* why = window_case.unavailable()) SKIP_WITHOUT_XVFB(why);
    Xlib& x = window_case.x;
    XvfbServer& server = *window_case.server;
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    write_text(tmp / "x.ini", "[game]\ncheck_updates = off\n[video]\nvsync = off\n");
    std::string seen_path = tmp / "seen.txt";
    HeldEncoder encoder(tmp.path, two_frames(1920, 1080));
    ASSERT_TRUE(encoder.ready());
    int code = run_in_bounded_child([&] {
        ProgramOnDisplay program;
        stand_in_reset_entry(idle_reset_entry); // in this child only
        if (int failed = program.start(x, server, {"--no-sound", "--settings", tmp / "x.ini",
                                                   "--record", tmp / "take.mp4", roms}))
            return failed;
        double frequency = double(SDL_GetPerformanceFrequency());
        // The frames the stand-in takes and its pipe holds whole are written at once.
        uint64_t waiting_at = frames_before_the_wait(2);
        while (host.recorded_frames < waiting_at) run_frame(frequency);
        uncover = UncoverWhileWaiting{};
        uncover.x = &x;
        uncover.program = &program;
        uncover.encoder = &encoder;
        hooks_in_front(uncover_and_ask);
        run_frame(frequency); // this one waits on the encoder
        std::ofstream(seen_path) << uncover.uncovered << '\n'
                                 << uncover.answered << '\n'
                                 << uncover.answer << '\n'
                                 << (uncover.message.empty() ? "-" : uncover.message) << '\n';
        program.end(x);
        return 0;
    });
    ASSERT_EQ(code, 0) << "1: the start-up failed, 2: no X11 window";
    std::ifstream seen(seen_path);
    long uncovered = -1, answered = -1;
    int answer = -1;
    std::string message;
    seen >> uncovered >> answered >> answer;
    seen.ignore();
    std::getline(seen, message);
    EXPECT_NE(uncovered, 0x060912) << "the window kept its picture when it was put back";
    EXPECT_EQ(answered, 0x060912) << "the window uncovered during the wait holds no picture";
    EXPECT_EQ(answer, 0) << "an uncovered window is no quit";
    EXPECT_EQ(message, "WAITING FOR FFMPEG");
}
