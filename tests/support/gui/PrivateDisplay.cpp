/*
 * Runs a GUI test a second time in a child process on an X server of its own, and asks a display
 * about the windows on it. RunOnPrivateDisplay starts Xvfb, openbox if wanted, and then this same
 * executable filtered to the current test, whose exit status decides the parent's result. Two
 * matching environment variables let the child know through OnPrivateDisplay where it runs; a test
 * has to ask this before calling RunOnPrivateDisplay, or the child would start a server and a
 * child in turn. The window functions further down use the toolkit's own connection, so the
 * toolkit must be running.
 */
#include "tests/support/gui/PrivateDisplay.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace platform
{

namespace
{

// Names the display a parent test made for its child.
constexpr const char* DisplayVariable = "VIREON_PRIVATE_DISPLAY";

// Generous: the suite runs in parallel on busy machines, and a server that
// starts slowly is no fault of the test.
constexpr std::chrono::seconds StartDeadline{120};
// The child starts the toolkit and runs one test.
constexpr std::chrono::minutes ChildDeadline{10};
// A program run while the test is busy does a little work on the display.
constexpr std::chrono::minutes BusyRunDeadline{2};
// Both the sleep between two looks at a child and the longest single wait for the server's number.
constexpr std::chrono::milliseconds PollPause{20};

using Clock = std::chrono::steady_clock;

std::optional<std::string> FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        // An empty entry in PATH leaves the bare program name, which is then looked for in the
        // working folder.
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

// An argument or environment vector as execve takes it.
class Strings
{
public:
    // The pointers lead into items_, so they are taken only once the strings are in place, and
    // items_ must not change afterwards. Moving a Strings keeps them good, since the vector's
    // block changes hands whole; the pointers of a copy would still lead into the original.
    explicit Strings(std::vector<std::string> items) : items_(std::move(items))
    {
        for (std::string& item : items_)
            pointers_.push_back(item.data());
        // execve finds the end of the list by this null. With no items it stands alone, which is
        // an empty environment.
        pointers_.push_back(nullptr);
    }
    char** Get() { return pointers_.data(); }

private:
    std::vector<std::string> items_;
    std::vector<char*> pointers_;
};

// Our environment with these variables set as given.
Strings EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text = *variable;
        // The "=" keeps a setting of DISPLAY from also dropping a variable whose name merely
        // starts with DISPLAY. Old values are left out because a name given twice leaves open
        // which one the program reads.
        const bool replaced =
            std::any_of(settings.begin(), settings.end(),
                        [&text](const auto& setting) { return text.rfind(setting.first + "=", 0) == 0; });
        if (!replaced)
            variables.push_back(text);
    }
    for (const auto& [name, value] : settings)
        variables.push_back(name + "=" + value);
    return Strings(std::move(variables));
}

// A process of ours, ended with SIGTERM when it goes, and by the kernel
// when this process dies first (a test ended by its timeout leaves no
// server behind).
class Child
{
public:
    Child() = default;
    // Two copies would both signal and wait for the same process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // Everything is made ready before the fork: between fork and exec a
    // process of many threads may call only what is safe in a signal
    // handler.
    bool Start(const std::string& program, Strings arguments, Strings environment, int handedFd = -1,
               bool quiet = true)
    {
        // Start is for one use per Child, as a second call would lose the first process id. True
        // means only that the fork worked: a program that cannot be executed shows up later as
        // status 127 from Ended.
        const int parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the parent died before prctl took effect, no signal will come any more. The child
            // has another parent by then and leaves by itself.
            if (::getppid() != parent)
                ::_exit(127);
            // StartServer names this same number 3 after -displayfd, so the two must change
            // together.
            if (handedFd >= 0)
                ::dup2(handedFd, 3);
            // The repeated test is started with quiet off: its report appears in the parent's
            // output, where the failure message of RunOnPrivateDisplay points.
            if (quiet)
            {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            ::execve(program.c_str(), arguments.Get(), environment.Get());
            ::_exit(127);
        }
        return true;
    }

    // The exit status once the child has ended, none while it runs.
    std::optional<int> Ended()
    {
        if (pid_ <= 0)
            return status_;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return std::nullopt;
        // Once waited for, the id may be given to another process, so Stop must not signal it. The
        // status is kept, and later calls return it again.
        pid_ = 0;
        // A child ended by a signal counts as 128 plus its number, as in a shell: SIGTERM, 15,
        // gives 143.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

    // Returns only when the child has gone, however long it takes to end, so what it used can be
    // taken down afterwards. The status is not kept: Ended gives none after this.
    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    // Above zero only while there is a child to wait for: 0 before the start and after the end, -1
    // after a failed fork.
    pid_t pid_ = 0;
    std::optional<int> status_;
};

// Xvfb picks a free display number itself and writes it to the descriptor
// it was handed once it takes connections.
std::optional<std::string> StartServer(Child& server, const std::string& program, wxSize screen)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    // Width, height and colour depth: 1280 by 1024 gives "1280x1024x24".
    const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y) + "x24";
    const bool started = server.Start(
        program, Strings({program, "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp", "-noreset"}),
        Strings({}), ends[1]);
    ::close(ends[1]);
    std::string number;
    const auto deadline = Clock::now() + StartDeadline;
    // The number may arrive in pieces, and only the line break shows that it is complete: "9"
    // could be the start of "99\n", which gives ":99".
    while (started && Clock::now() < deadline && number.find('\n') == std::string::npos)
    {
        pollfd readable{ends[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(PollPause.count())) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        // Our copy of the writing end is closed by now, so a server that dies gives end of file
        // here and the wait stops at once instead of at the deadline.
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (number.find('\n') == std::string::npos)
        return std::nullopt;
    return ":" + number.substr(0, number.find('\n'));
}

// The 32-bit items of a property of the window, as Xlib hands them: longs.
std::vector<unsigned long> PropertyItems(Display* display, Window window, const char* property, Atom kind)
{
    const Atom atom = XInternAtom(display, property, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // A property that is missing or of another kind can still return Success, hence the look at
    // type and format. The result is then empty, just as for a property without items. At most
    // 4096 items are read.
    if (XGetWindowProperty(display, window, atom, 0, 4096, False, kind, &type, &format, &count, &left,
                           &data) == Success &&
        type == kind && format == 32)
    {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may hand over a buffer even when there is nothing to use in it, so it is freed
    // whichever way the check went.
    if (data != nullptr)
        XFree(data);
    return items;
}

std::vector<Window> WindowList(Display* display, const char* property)
{
    const std::vector<unsigned long> ids =
        PropertyItems(display, DefaultRootWindow(display), property, XA_WINDOW);
    return {ids.begin(), ids.end()};
}

// A window manager that follows the desktop conventions names a window of
// its own on the root window once it has taken over the screen.
bool WindowManagerRuns(const std::string& name)
{
    // Opens a connection of its own, since the toolkit of the calling process is connected to a
    // different display.
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr)
        return false;
    const bool runs = !WindowList(display, "_NET_SUPPORTING_WM_CHECK").empty();
    XCloseDisplay(display);
    return runs;
}

// Xlib's default handler ends the process. With this one the failed call just reports failure
// through its return value.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// A window may go between listing it and asking its title.
std::string TitleOf(Display* display, Window window)
{
    const auto previous = XSetErrorHandler(IgnoreError);
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    // Errors arrive later than the requests that cause them. The sync brings in those still on
    // their way while IgnoreError is in place; after the restore they would reach the previous
    // handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    return title;
}

// The windows of a bare display's top level that are mapped.
std::vector<Window> MappedTopWindows(Display* display)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> mapped;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return mapped;
    const auto previous = XSetErrorHandler(IgnoreError);
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        // A window that has gone since the listing fails the first call and is passed over.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            mapped.push_back(children[i]);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XFree(children);
    return mapped;
}

} // namespace

bool OnPrivateDisplay()
{
    const char* made = std::getenv(DisplayVariable);
    const char* display = std::getenv("DISPLAY");
    // Both must agree: a process that inherited the variable but was given another DISPLAY is not
    // on the private one.
    return made != nullptr && display != nullptr && std::strcmp(made, display) == 0;
}

// The skips and assertions in here leave only this function, so the calling test has to return by
// itself after the call.
void RunOnPrivateDisplay(PrivateDisplay kind, wxSize screen)
{
    const bool withManager = kind == PrivateDisplay::WithWindowManager;
    const std::optional<std::string> xvfb = FindOnPath("Xvfb");
    const std::optional<std::string> openbox = FindOnPath("openbox");
    if (!xvfb || (withManager && !openbox))
        GTEST_SKIP() << "Xvfb and openbox are needed (scripts/setup installs them)";

    // The order of the locals matters, as they end in reverse: first the repeated test, then the
    // window manager, then the folder it writes to, and last the server they all depend on.
    Child server;
    const std::optional<std::string> display = StartServer(server, *xvfb, screen);
    if (!display)
        GTEST_SKIP() << "Xvfb did not start";

    // Its log and session files go to a folder of the test's, not the home.
    const TemporaryFolder managersFiles;
    const std::string files = managersFiles.Path().string();
    Child manager;
    if (withManager)
    {
        const auto deadline = Clock::now() + StartDeadline;
        bool runs = manager.Start(*openbox, Strings({*openbox}),
                                  EnvironmentWith({{"DISPLAY", *display},
                                                   {"XDG_CACHE_HOME", files},
                                                   {"XDG_CONFIG_HOME", files},
                                                   {"XDG_DATA_HOME", files}}));
        // The test must not start before the manager has taken over the screen. A manager that
        // ends early stops the wait without using up the deadline.
        while (runs && !WindowManagerRuns(*display))
        {
            if (manager.Ended() || Clock::now() >= deadline)
                runs = false;
            else
                std::this_thread::sleep_for(PollPause);
        }
        if (!runs)
            GTEST_SKIP() << "openbox did not start on " << *display;
    }

    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    // The link names the running binary itself, whatever the working folder or the name it was
    // called by.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Child run;
    ASSERT_TRUE(run.Start(
        self, Strings({self, std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()}),
        EnvironmentWith({{"DISPLAY", *display}, {DisplayVariable, *display}}), -1, false));
    const auto ends = Clock::now() + ChildDeadline;
    std::optional<int> status;
    // When the deadline passes, the assertion below returns from the function, and the destructor
    // of run ends the child.
    while (!(status = run.Ended()) && Clock::now() < ends)
        std::this_thread::sleep_for(PollPause);
    ASSERT_TRUE(status.has_value()) << "the test did not end on " << *display;
    // A repeated test that skips itself also ends with 0 and so counts as passed here.
    EXPECT_EQ(*status, 0) << "the test failed on " << *display << (withManager ? ", under openbox" : "")
                          << " (its output is above)";
}

// Gives none for an empty command, a program not on the PATH, a failed fork or a passed deadline;
// otherwise the exit status. The program gets our environment unchanged.
std::optional<int> RunWhileBusy(const std::vector<std::string>& command)
{
    const std::optional<std::string> program = command.empty() ? std::nullopt : FindOnPath(command.front());
    if (!program)
        return std::nullopt;
    Child run;
    if (!run.Start(*program, Strings(command), EnvironmentWith({})))
        return std::nullopt;
    const auto ends = Clock::now() + BusyRunDeadline;
    std::optional<int> status;
    // No events are pumped here: this thread answers nothing on the display while the program
    // runs.
    while (!(status = run.Ended()) && Clock::now() < ends)
        std::this_thread::sleep_for(PollPause);
    return status;
}

bool UnderWindowManager()
{
    return !WindowList(wxGetX11Display(), "_NET_SUPPORTING_WM_CHECK").empty();
}

void LearnWindowFrames()
{
    // Without a manager nothing would frame the dialog, and the wait below would run its full 20
    // seconds.
    if (!UnderWindowManager())
        return;
    const std::string title = "Learning the frames";
    auto* window = new wxDialog(nullptr, wxID_ANY, title);
    window->Show();
    // The result is not looked at: if no frame shows up in time, the caller simply goes on.
    WaitFor(
        [&title]
        {
            const std::optional<FramedWindow> framed = FramedWindowTitled(title);
            return framed && framed->frame != framed->client;
        });
    // Destroy only queues a top-level window for deletion; the pump after it lets the toolkit
    // carry that out.
    window->Destroy();
    PumpEvents();
}

FootPanel::FootPanel(int height)
{
    Display* display = wxGetX11Display();
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    // The panel lies along the bottom edge over the whole width: 40 high on a screen of 1024, it
    // starts at 984.
    const int top = DisplayHeight(display, screen) - height;
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                  BlackPixel(display, screen));
    // Items of format 32 are passed to Xlib as longs, even where a long has 64 bits. The
    // properties are set before the window is mapped, so that a manager finds them when it first
    // handles the panel.
    const auto setAtoms = [&](const char* property, Atom kind, const std::vector<long>& values)
    {
        XChangeProperty(display, window_, XInternAtom(display, property, False), kind, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
    };
    setAtoms("_NET_WM_WINDOW_TYPE", XA_ATOM,
             {static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False))});
    // Left, right, top and bottom, then the start and end of each along
    // its edge.
    setAtoms("_NET_WM_STRUT", XA_CARDINAL, {0, 0, 0, height});
    // The last pair is the stretch of the bottom edge taken up, both ends included: 0 to 1279 on a
    // screen 1280 wide.
    setAtoms("_NET_WM_STRUT_PARTIAL", XA_CARDINAL, {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1});
    XMapWindow(display, window_);
    XSync(display, False);
}

// Uses the toolkit's connection, so a panel must go before the toolkit is shut down.
FootPanel::~FootPanel()
{
    Display* display = wxGetX11Display();
    XDestroyWindow(display, window_);
    XSync(display, False);
}

// From the bottom window to the top one, the order of this property. The list is empty without a
// manager that keeps it, and a window that goes in the meantime leaves an empty title in its
// place.
std::vector<std::string> StackedWindowTitles()
{
    Display* display = wxGetX11Display();
    XSync(display, False);
    std::vector<std::string> titles;
    for (const Window window : WindowList(display, "_NET_CLIENT_LIST_STACKING"))
        titles.push_back(TitleOf(display, window));
    return titles;
}

std::optional<FramedWindow> FramedWindowTitled(const std::string& title)
{
    Display* display = wxGetX11Display();
    XSync(display, False);
    // A bare display has no manager to keep a client list, so the children of the root window are
    // looked through instead.
    const std::vector<Window> windows =
        UnderWindowManager() ? WindowList(display, "_NET_CLIENT_LIST") : MappedTopWindows(display);
    for (const Window window : windows)
    {
        // The first window with the title is taken, so a title should be on the display only once.
        if (TitleOf(display, window) != title)
            continue;
        const auto previous = XSetErrorHandler(IgnoreError);
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        Window child = None;
        // The position in the attributes is relative to the parent, which under a manager may be
        // the frame; translating the window's corner gives its place on the screen.
        const bool found =
            XGetWindowAttributes(display, window, &attributes) != 0 &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
        const std::vector<unsigned long> extents =
            PropertyItems(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (!found)
            return std::nullopt;
        FramedWindow framed{{x, y, attributes.width, attributes.height}, {}};
        framed.frame = framed.client;
        // The extents are left, right, top and bottom. A client of 300 x 200 at (100, 120) with
        // extents 1, 1, 20, 5 gets a frame of 302 x 225 at (99, 100). Without extents the frame
        // stays equal to the client area.
        if (extents.size() == 4)
        {
            const auto side = [&extents](int index) { return static_cast<int>(extents[index]); };
            framed.frame = wxRect(x - side(0), y - side(2), attributes.width + side(0) + side(1),
                                  attributes.height + side(2) + side(3));
        }
        return framed;
    }
    return std::nullopt;
}

std::string ActiveWindowTitle()
{
    Display* display = wxGetX11Display();
    XSync(display, False);
    const std::vector<Window> active = WindowList(display, "_NET_ACTIVE_WINDOW");
    // With no window active the property may be missing or hold None. Both give an empty string,
    // as does an active window without a title.
    return active.empty() || active.front() == None ? std::string() : TitleOf(display, active.front());
}

} // namespace platform
