// Frames the program's own window presents each second while the sample
// layout's train runs with the view following it. The program starts as it
// does for a user, on the sample layout: its main frame, its GL canvas, the
// view's timer and the paints the timer asks for. Only the view's window is
// seen through a stand-in that counts the buffer swaps. Once the view has
// built what it shows, it follows the train; after a warm-up every round
// counts the swaps, the timer's ticks, the process's CPU time (the GL
// driver's threads included) and its new pages over a span of seconds.
// Prints every round, then the median and range over all rounds; the
// timings never decide the exit code, only a start or a wait that failed.
//
// Needs an X display: run it under xvfb-run, with LP_NUM_THREADS set as the
// program would be run. "--rounds=N" and "--seconds=S" change the number of
// rounds (7) and the span of each (5 s).

#include "app/gui/VireonApp.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "bench/RateReporter.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "render/gui/TrackViewCanvas.h"
#include "trains/Train.h"

#include <wx/timer.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

int Rounds = 7;
int RoundSeconds = 5;
constexpr int WarmUpMs = 3000;
constexpr int PollMs = 100;
// Building the layout's drawing may be slow on a busy machine.
constexpr auto SettleDeadline = std::chrono::seconds(120);
// Read after the toolkit has deleted the application.
bool Failed = false;

// The canvas as the view sees it, with every buffer swap counted.
class PresentCountingWindow final : public ViewWindow, public platform::gfx::Surface
{
public:
    explicit PresentCountingWindow(TrackViewCanvas& canvas) : canvas_(canvas) {}

    long Presented() const { return presented_; }

    int Width() const override { return canvas_.Width(); }
    int Height() const override { return canvas_.Height(); }
    void MakeCurrent() override { canvas_.MakeCurrent(); }
    void Present() override
    {
        canvas_.Present();
        ++presented_;
    }

    platform::gfx::Surface* GetSurface() override { return canvas_.GetSurface() != nullptr ? this : nullptr; }
    void Invalidate() override { canvas_.Invalidate(); }
    void StartTimer(int periodMilliseconds) override { canvas_.StartTimer(periodMilliseconds); }
    void CaptureMouse() override { canvas_.CaptureMouse(); }
    void ReleaseMouse() override { canvas_.ReleaseMouse(); }
    bool HasCapture() const override { return canvas_.HasCapture(); }
    void ShowScrollBars(bool shown) override { canvas_.ShowScrollBars(shown); }
    void SetScrollBar(bool vertical, int minimum, int maximum, int position) override
    {
        canvas_.SetScrollBar(vertical, minimum, maximum, position);
    }
    void ShowFullScreen(bool on) override { canvas_.ShowFullScreen(on); }
    void TrackContextMenu(int x, int y) override { canvas_.TrackContextMenu(x, y); }
    void EditNode(cNode& node) override { canvas_.EditNode(node); }
    void EditLink(cLink& link) override { canvas_.EditLink(link); }
    std::optional<float> AskElevation(float preset) override { return canvas_.AskElevation(preset); }
    void KeepScreenSaverAway() override { canvas_.KeepScreenSaverAway(); }
    void SetCursorShape(ViewCursor cursor) override { canvas_.SetCursorShape(cursor); }
    void MarkToDo() override { canvas_.MarkToDo(); }

private:
    TrackViewCanvas& canvas_;
    long presented_ = 0;
};

struct Usage
{
    Clock::time_point wall;
    double cpuSeconds = 0.0;
    long pageFaults = 0;
    long presented = 0;
    long ticks = 0;
};

struct Round
{
    double framesPerSecond = 0.0;
    double ticksPerSecond = 0.0;
    double cpuPerFrameMs = 0.0;
    double pageFaultsPerFrame = 0.0;
};

class FrameRateApp final : public CVireonApp
{
public:
    bool OnInit() override
    {
        if (!CVireonApp::OnInit())
            return false;
        for (wxWindow* child : GetMainFrame()->GetChildren())
        {
            if (auto* canvas = dynamic_cast<TrackViewCanvas*>(child))
                canvas_ = canvas;
        }
        if (canvas_ == nullptr)
            return Fail("the main frame has no view canvas");
        // Before the window shows: the view's device draws into the stand-in
        // from its first frame on.
        window_ = std::make_unique<PresentCountingWindow>(*canvas_);
        canvas_->View().SetWindow(window_.get());
        canvas_->AfterEveryTick(
            [this]
            {
                CloseSplash();
                ++ticks_;
            });
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { next_(); });
        WaitUntil([this] { return View().GetDevice() != nullptr && View().IsSceneSettled(); },
                  "the view did not build the sample layout", [this] { FollowTrain(); });
        return true;
    }

    int OnExit() override
    {
        timer_.Stop();
        return CVireonApp::OnExit();
    }

private:
    CTrackView& View() { return canvas_->View(); }

    static bool Fail(const char* why)
    {
        std::printf("FAILED %s\n", why);
        Failed = true;
        return false;
    }

    void After(int milliseconds, std::function<void()> next)
    {
        next_ = std::move(next);
        timer_.StartOnce(milliseconds);
    }

    // Looks every PollMs, up to the deadline, then goes on or ends.
    void WaitUntil(std::function<bool()> condition, const char* failure, std::function<void()> then)
    {
        const Clock::time_point deadline = Clock::now() + SettleDeadline;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, condition, failure, then, deadline, poll]
        {
            if (condition())
                then();
            else if (Clock::now() > deadline)
                Finish(failure);
            else
                After(PollMs, *poll);
        };
        After(PollMs, *poll);
    }

    void FollowTrain()
    {
        if (GetDocument().GetTrainList().empty())
            return Finish("the sample layout has no train");
        View().FollowNextTrain();
        View().StartSimulation();
        // Following moves the camera: what it sees is built before counting,
        // and the view draws only what changes: counting waits for the
        // train to set off.
        WaitUntil(
            [this]
            {
                const CTrain* train = View().GetFollowedTrain();
                return View().IsSceneSettled() && train != nullptr && std::abs(train->GetSpeed()) > 0.1f;
            },
            "the followed train did not set off", [this]
                  {
                      std::printf("view %d x %d, warming up for %d ms\n", canvas_->Width(), canvas_->Height(),
                                  WarmUpMs);
                      After(WarmUpMs, [this] { StartRound(); });
                  });
    }

    Usage Now() const
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        return {Clock::now(), seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt,
                window_->Presented(), ticks_};
    }

    void StartRound()
    {
        roundStart_ = Now();
        After(RoundSeconds * 1000, [this] { EndRound(); });
    }

    void EndRound()
    {
        const Usage end = Now();
        const double seconds = std::chrono::duration<double>(end.wall - roundStart_.wall).count();
        const double frames = double(end.presented - roundStart_.presented);
        Round round;
        round.framesPerSecond = frames / seconds;
        round.ticksPerSecond = double(end.ticks - roundStart_.ticks) / seconds;
        round.cpuPerFrameMs = frames > 0 ? (end.cpuSeconds - roundStart_.cpuSeconds) * 1000.0 / frames : 0.0;
        round.pageFaultsPerFrame = frames > 0 ? double(end.pageFaults - roundStart_.pageFaults) / frames : 0.0;
        rounds_.push_back(round);
        const CTrain* train = View().GetFollowedTrain();
        std::printf("round %zu: %.1f frames/s, %.1f ticks/s, CPU %.2f ms/frame, %.1f new pages/frame, "
                    "train at %.1f m/s\n",
                    rounds_.size(), round.framesPerSecond, round.ticksPerSecond, round.cpuPerFrameMs,
                    round.pageFaultsPerFrame, train != nullptr ? train->GetSpeed() : 0.0f);
        std::fflush(stdout);
        if (static_cast<int>(rounds_.size()) < Rounds)
            StartRound();
        else
            Finish(nullptr);
    }

    void Finish(const char* failure)
    {
        if (failure != nullptr)
            Fail(failure);
        else
            Summarise();
        // Nothing was changed by looking: no question on the way out.
        GetDocument().SetModifiedFlag(false);
        GetMainFrame()->Close(true);
    }

    void Summarise() const
    {
        const auto spreadOf = [this](double Round::*figure)
        {
            std::vector<double> values;
            for (const Round& round : rounds_)
                values.push_back(round.*figure);
            return SpreadOf(values);
        };
        const auto line = [&spreadOf](const char* name, double Round::*figure)
        {
            const Spread spread = spreadOf(figure);
            std::printf("%-26s %8.2f [%.2f .. %.2f]\n", name, spread.median, spread.lowest, spread.highest);
        };
        std::printf("\nMedian [lowest .. highest] over %zu rounds of %d s, every round counted:\n", rounds_.size(),
                    RoundSeconds);
        line("frames presented / s", &Round::framesPerSecond);
        line("timer ticks / s", &Round::ticksPerSecond);
        line("CPU ms / frame", &Round::cpuPerFrameMs);
        line("new pages / frame", &Round::pageFaultsPerFrame);
    }

    TrackViewCanvas* canvas_ = nullptr;
    std::unique_ptr<PresentCountingWindow> window_;
    wxTimer timer_;
    std::function<void()> next_;
    long ticks_ = 0;
    Usage roundStart_;
    std::vector<Round> rounds_;
};

// The program's settings, file types and single-instance socket go to a
// folder of the run's own, as scripts/run does for its screenshot.
std::filesystem::path ScratchHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vireon-frame-rate-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    const std::filesystem::path home = pattern;
    const std::pair<const char*, const char*> folders[] = {{"data", "XDG_DATA_HOME"},
                                                           {"config", "XDG_CONFIG_HOME"},
                                                           {"state", "XDG_STATE_HOME"},
                                                           {"cache", "XDG_CACHE_HOME"},
                                                           {"runtime", "XDG_RUNTIME_DIR"}};
    for (const auto& [folder, variable] : folders)
    {
        std::filesystem::create_directories(home / folder);
        setenv(variable, (home / folder).c_str(), 1);
    }
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    return home;
}

} // namespace

// The library's code asks for the application as the program declares it.
CVireonApp& wxGetApp()
{
    return *static_cast<CVireonApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            Rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            RoundSeconds = std::max(1, std::atoi(argv[i] + 10));
    }
    // As the render tests: llvmpipe would start a thread per core.
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("VIREON_HOME", VIREON_PROGRAM_FOLDER, 1);
    const std::filesystem::path home = ScratchHome();
    if (home.empty())
    {
        std::printf("FAILED no scratch folder\n");
        return 1;
    }
    std::string program = argv[0];
    std::string layout = VIREON_SAMPLE_LAYOUT;
    std::vector<char*> arguments = {program.data(), layout.data(), nullptr};
    int count = 2;
    wxApp::SetInstance(new FrameRateApp);
    const int started = wxEntry(count, arguments.data());
    const int code = started != 0 ? started : Failed ? 1 : 0;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return code;
}
