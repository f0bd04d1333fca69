// The program binary itself: a headless run that saves a shot, and a run under Xvfb whose
// real window is captured from the X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/host/program_support.h"
#include "tests/support/temp_folder.h"

namespace {

std::string program_path() {
    char self[1024];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = 0;
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../host/vorlane";
}

// Starts `args` with extra environment entries; returns the process id or -1.
pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env_extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool overridden = false; // the first entry of a name wins, so extras replace it
        for (const std::string& x : env_extra)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) overridden = true;
        if (!overridden) env.push_back(entry);
    }
    env.insert(env.end(), env_extra.begin(), env_extra.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Starts `args` with the environment minus the `dropped` names, its standard error into
// `error_path`; returns the process id or -1. The display libraries SDL tries keep allocations
// to the end, which a sanitizer build would count as our leaks.
pid_t spawn_without(std::vector<std::string> args, const std::vector<std::string>& dropped,
                    const std::string& error_path) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool drop = entry.compare(0, 13, "ASAN_OPTIONS=") == 0;
        for (const std::string& name : dropped)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) drop = true;
        if (!drop) env.push_back(entry);
    }
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The exit code of `pid`, or -1 when it has not ended within two minutes: it is killed then,
// so that a stuck program fails the test instead of holding it (and the X server) forever.
int wait_exit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 2400; ++i) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// The few Xlib calls the capture needs, loaded at run time.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW);
    template <typename F> F get(const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    decltype(&XOpenDisplay) open_display =
        library ? get<decltype(&XOpenDisplay)>("XOpenDisplay") : nullptr;
    decltype(&XCloseDisplay) close_display =
        library ? get<decltype(&XCloseDisplay)>("XCloseDisplay") : nullptr;
    decltype(&XQueryTree) query_tree = library ? get<decltype(&XQueryTree)>("XQueryTree") : nullptr;
    decltype(&XFetchName) fetch_name = library ? get<decltype(&XFetchName)>("XFetchName") : nullptr;
    decltype(&XFree) free = library ? get<decltype(&XFree)>("XFree") : nullptr;
    decltype(&XGetWindowAttributes) attributes =
        library ? get<decltype(&XGetWindowAttributes)>("XGetWindowAttributes") : nullptr;
    decltype(&XGetImage) get_image = library ? get<decltype(&XGetImage)>("XGetImage") : nullptr;
    decltype(&XSetErrorHandler) set_error_handler =
        library ? get<decltype(&XSetErrorHandler)>("XSetErrorHandler") : nullptr;
    // A window that goes away while it is looked at is an error the test reports itself; Xlib's
    // own handler would end the test process and leave its X server running.
    bool ok() {
        if (set_error_handler) set_error_handler([](Display*, XErrorEvent*) { return 0; });
        return open_display && query_tree && fetch_name && attributes && get_image &&
               set_error_handler;
    }

    Window find(Display* d, Window w, const char* title) {
        char* name = nullptr;
        if (fetch_name(d, w, &name) && name) {
            bool match = !strcmp(name, title);
            free(name);
            if (match) return w;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!query_tree(d, w, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = find(d, children[i], title);
        if (children) free(children);
        return found;
    }
};

// An X server of a known screen size on a free display number, stopped at the end. The server
// picks the number itself and reports it once it takes connections, so test runs side by side
// never meet on one display.
struct XvfbServer {
    Xlib& x;
    pid_t pid = -1;
    Display* display = nullptr;
    std::string name;
    XvfbServer(Xlib& xlib, const char* screen) : x(xlib) {
        int ends[2];
        if (pipe(ends) != 0) return;
        fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        pid = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", screen,
                     "-nolisten", "tcp"},
                    {});
        close(ends[1]);
        std::string number;
        for (int i = 0; pid > 0 && i < 200; ++i) { // up to ten seconds for the server to start
            pollfd ready = {ends[0], POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0) continue;
            char c;
            ssize_t n = read(ends[0], &c, 1);
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(ends[0]);
        if (number.empty()) return;
        name = ":" + number;
        display = x.open_display(name.c_str());
    }
    ~XvfbServer() {
        if (display) x.close_display(display);
        if (pid > 0) kill(pid, SIGTERM);
        if (pid > 0) wait_exit(pid);
    }
    // The viewable window of that title, waiting up to ten seconds for it; 0 when none shows.
    Window viewable(const char* title, XWindowAttributes& a) {
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Window w = x.find(display, DefaultRootWindow(display), title);
            if (w && x.attributes(display, w, &a) && a.map_state == IsViewable) return w;
        }
        return 0;
    }
};

// The test script installs Xvfb and says so (VORLANE_REQUIRE_XVFB=1): there a real-window
// test that cannot reach it fails. A developer without Xvfb sees it skipped.
bool xvfb_required() {
    const char* v = getenv("VORLANE_REQUIRE_XVFB");
    return v && !strcmp(v, "1");
}

} // namespace

#define SKIP_WITHOUT_XVFB(reason) \
    do { \
        if (xvfb_required()) FAIL() << reason << " (VORLANE_REQUIRE_XVFB is 1)"; \
        GTEST_SKIP() << reason; \
    } while (0)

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
    pid_t pid = spawn_without({program_path(), "--no-sound", "--settings", dir + "/x.ini",
                               "--frames", "5", roms},
                              no_display, dir + "/err.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 1);
    EXPECT_NE(read_whole(dir + "/err.txt").find("vorlane: no display to open the window on\n"),
              std::string::npos)
        << read_whole(dir + "/err.txt");
    // A hidden run needs no display.
    pid = spawn_without({program_path(), "--hidden", "--no-sound", "--settings", dir + "/x.ini",
                         "--frames", "5", roms},
                        no_display, dir + "/err2.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 0) << read_whole(dir + "/err2.txt");
}

TEST(ProgramBinary, RealWindowUnderXvfb) {
    Xlib x;
    if (!x.ok()) SKIP_WITHOUT_XVFB("libX11 is not available");
    XvfbServer server(x, "1600x900x24");
    if (server.pid <= 0) SKIP_WITHOUT_XVFB("Xvfb is not available");
    if (!server.display) SKIP_WITHOUT_XVFB("Xvfb did not start");
    Display* d = server.display;
    const std::string& display = server.name;
    TempFolder tmp;
    std::string dir = tmp.path, roms = synthetic_rom_folder();
    write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\nvsync = off\n");
    // Long enough for the window to be found and captured on a slow (sanitizer) build.
    pid_t program = spawn({program_path(), "--no-sound", "--settings", dir + "/x.ini", "--frames",
                           "1200", roms},
                          // The X11 driver's system libraries (D-Bus) keep allocations to the
                          // end, which a sanitizer build would count as our leaks.
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "ASAN_OPTIONS=detect_leaks=0"});
    int code = -1;
    bool ended = false; // the program was waited for: its exit code is `code`
    auto stop_all = [&] {
        if (program > 0 && !ended) kill(program, SIGTERM);
        if (program > 0 && !ended) wait_exit(program);
    };
    if (program <= 0) FAIL() << "the program did not start";

    // Every wait below lasts until what it waits for shows or the program has ended (after its
    // 1200 frames, however slowly they run); no clock limits it.
    auto still_running = [&] {
        if (ended) return false;
        int status = 0;
        if (waitpid(program, &status, WNOHANG) != program) return true;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ended = true;
        return false;
    };
    Window w = 0;
    XWindowAttributes a = {};
    while (still_running()) {
        w = x.find(d, DefaultRootWindow(d), "Vorlane Trevik v0.2.0");
        if (w && x.attributes(d, w, &a) && a.map_state == IsViewable) break;
        w = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!w) {
        stop_all();
        FAIL() << "no window titled \"Vorlane Trevik v0.2.0\" appeared before the program ended"
               << " (exit " << code << ")";
    }
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    // The window is captured once a frame has been presented in it: the margin then shows the
    // dark background (a window never drawn in is black).
    unsigned long margin = 0, left_edge = 0, picture = 0;
    bool captured = false;
    while ((margin & 0xFFFFFF) != 0x060912u && still_running()) {
        XImage* image =
            x.get_image(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        captured = true;
        margin = XGetPixel(image, 5, 5);
        left_edge = XGetPixel(image, 369, 360);
        picture = XGetPixel(image, 640, 360);
        XDestroyImage(image);
        if ((margin & 0xFFFFFF) != 0x060912u)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!captured) {
        stop_all();
        FAIL() << "the window could not be captured before the program ended";
    }
    EXPECT_EQ(margin & 0xFFFFFF, 0x060912u) << "no frame was presented before the program ended";
    EXPECT_EQ(left_edge & 0xFFFFFF, 0x060912u); // the fit picture starts at x 370
    EXPECT_EQ(picture & 0xFFFFFF, 0x000000u);   // the board picture: nothing drawn yet
    EXPECT_EQ(ended ? code : wait_exit(program), 0);
}

// A scale too large for the display opens the window at the largest scale that fits, for this
// run only: the settings file keeps the scale that was set.
TEST(ProgramBinary, WindowFitsADisplayOfKnownSize) {
    Xlib x;
    if (!x.ok()) SKIP_WITHOUT_XVFB("libX11 is not available");
    XvfbServer server(x, "1024x768x24");
    if (!server.display) SKIP_WITHOUT_XVFB("Xvfb did not start");
    TempFolder scratch("vorlane_fit");
    ASSERT_FALSE(scratch.path.empty());
    std::string settings = scratch / "x.ini", roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    write_text(settings, "[game]\ncheck_updates = off\n[window]\nscale = 8\n"
                         "[video]\nvsync = off\npanels = off\n");
    pid_t program = spawn({program_path(), "--no-sound", "--settings", settings, "--frames", "120",
                           roms},
                          {"DISPLAY=" + server.name, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(program, 0);
    XWindowAttributes a = {};
    Window w = server.viewable("Vorlane Trevik v0.2.0", a);
    EXPECT_NE(w, 0u) << "no window titled \"Vorlane Trevik v0.2.0\" appeared";
    if (!w) kill(program, SIGTERM);
    EXPECT_EQ(wait_exit(program), w ? 0 : 128 + SIGTERM);
    if (!w) return;
    // 3 x 320 = 960 is higher than 768; 2 x 320 = 640 fits.
    EXPECT_EQ(a.width, 480);
    EXPECT_EQ(a.height, 640);
    EXPECT_NE(read_whole(settings).find("\nscale = 8\n"), std::string::npos)
        << read_whole(settings);
}
