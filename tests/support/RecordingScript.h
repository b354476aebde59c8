#pragma once

#include "script/LayoutScript.h"
#include "script/Script.h"
#include "trains/Train.h"

#include <string>
#include <vector>

// The script of the model tests: it runs nothing and records, oldest first,
// what it was asked to load and run. Its persistent variables are stored and
// read as the program's scripts do.
class RecordingScript final : public LayoutScript
{
public:
    struct FunctionRun
    {
        std::string handler;
        CTrain* train;
        std::string location;
    };

    explicit RecordingScript(std::string name) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    cTrackDoc* GetDocument() const { return document_; }
    const std::vector<std::string>& GetLoadedTexts() const { return loadedTexts_; }
    const std::vector<std::string>& GetMacroRuns() const { return macroRuns_; }
    const std::vector<FunctionRun>& GetFunctionRuns() const { return functionRuns_; }
    int GetTimerEvents() const { return timerEvents_; }
    // The seconds of each frame event, oldest first.
    const std::vector<float>& GetFrames() const { return frames_; }
    const std::vector<CTrain*>& GetGlobalTrainRuns() const { return globalTrainRuns_; }
    // The events of an operation over an area, in order: "link", "node",
    // "signal", "train" and "terrain <index>".
    const std::vector<std::string>& GetGlobalEvents() const { return globalEvents_; }

    void SetDocument(cTrackDoc* document) override { document_ = document; }
    void Load(const std::string& text) override { loadedTexts_.push_back(text); }
    void RunMacro(const std::string& path) override { macroRuns_.push_back(path); }
    void RunFunction(const std::string& handler, CTrain* train, const std::string& location) override
    {
        functionRuns_.push_back({handler, train, location});
    }
    // Recorded as a run of "OnCouple" with the standing train's route.
    void OnCouple(CTrain* train, CTrain* stock) override
    {
        functionRuns_.push_back({"OnCouple", train, stock->GetRoute()});
    }
    void OnTimer() override { ++timerEvents_; }
    void OnFrame(CTrain*, float seconds) override { frames_.push_back(seconds); }
    void OnGlobalTrain(CTrain* train) override
    {
        globalTrainRuns_.push_back(train);
        globalEvents_.push_back("train");
    }
    void OnGlobalLink(cLink*) override { globalEvents_.push_back("link"); }
    void OnGlobalNode(cNode*) override { globalEvents_.push_back("node"); }
    void OnGlobalSignal(cSignal*) override { globalEvents_.push_back("signal"); }
    void OnGlobalTerrain(int point) override { globalEvents_.push_back("terrain " + std::to_string(point)); }
    void SerializeVariables(platform::Archive& archive) override
    {
        cScript(name_).SerializeVariables(archive);
    }

private:
    std::string name_;
    cTrackDoc* document_ = nullptr;
    std::vector<std::string> loadedTexts_;
    std::vector<std::string> macroRuns_;
    std::vector<FunctionRun> functionRuns_;
    int timerEvents_ = 0;
    std::vector<float> frames_;
    std::vector<CTrain*> globalTrainRuns_;
    std::vector<std::string> globalEvents_;
};
