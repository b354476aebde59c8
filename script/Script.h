#pragma once

#include <string>
#include <vector>

namespace platform
{
class Archive;
}

class cTrackDoc;
class CTrain;

// A compiled script of the layout, a train or a panel.
class cScript
{
public:
    explicit cScript(std::string name);
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    const std::string& GetName() const { return name_; }
    void SetDocument(cTrackDoc* document) { document_ = document; }
    cTrackDoc* GetDocument() const { return document_; }

    // Runs the script's OnTimer() handler, once each simulated second.
    void OnTimer();
    // Timer events run so far; nothing is compiled yet to run them.
    int GetTimerEvents() const { return timerEvents_; }

    // A handler run for a train, with the location it was run at.
    struct FunctionRun
    {
        std::string handler;
        CTrain* train;
        std::string location;
    };
    // Runs the compiled handler ("OnReverse", ...) with the train set and
    // the location filled in. Nothing is compiled yet: the runs are only
    // kept, oldest first.
    void RunFunction(const std::string& handler, CTrain* train, const std::string& location)
    {
        functionRuns_.push_back({handler, train, location});
    }
    const std::vector<FunctionRun>& GetFunctionRuns() const { return functionRuns_; }

    // Compiles the text and runs its Init(). Nothing is compiled yet: the
    // text is only kept.
    void Load(const std::string& text) { source_ = text; }
    const std::string& GetSource() const { return source_; }
    // Runs the macro function whose "\doc\" name matches the path; the
    // runs are only kept, oldest first.
    void RunMacro(const std::string& path) { macroRuns_.push_back(path); }
    const std::vector<std::string>& GetMacroRuns() const { return macroRuns_; }

    // Runs "OnGlobalTrain()" with the train as context, for an operation
    // over the whole layout; the trains are only kept, oldest first.
    void OnGlobalTrain(CTrain* train) { globalTrainRuns_.push_back(train); }
    const std::vector<CTrain*>& GetGlobalTrainRuns() const { return globalTrainRuns_; }

    // The persistent-variable block: records of a marker byte 1, the entry
    // ("name/F", "name/I" or "name/S") and the value (double, int32 or
    // string), ended by a marker 0. A script without persistent variables
    // stores the end marker alone; loading drops the values of variables the
    // script does not declare.
    void SerializeVariables(platform::Archive& archive);
    // Reads past a block when there is no script to take it.
    static void SkipVariables(platform::Archive& archive);

private:
    std::string name_;
    cTrackDoc* document_ = nullptr;
    int timerEvents_ = 0;
    std::vector<FunctionRun> functionRuns_;
    std::string source_;
    std::vector<std::string> macroRuns_;
    std::vector<CTrain*> globalTrainRuns_;
};
