#pragma once

#include "script/LayoutScript.h"

// A compiled script of the layout, a train or a panel. Until the script
// language is built nothing is compiled: loading keeps nothing and there is
// no handler to run.
class cScript final : public LayoutScript
{
public:
    explicit cScript(std::string name);
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    const std::string& GetName() const { return name_; }
    void SetDocument(cTrackDoc* document) override { document_ = document; }
    cTrackDoc* GetDocument() const { return document_; }

    void Load(const std::string&) override {}
    void RunMacro(const std::string&) override {}
    void RunFunction(const std::string&, CTrain*, const std::string&) override {}
    void OnTimer() override {}
    void OnGlobalTrain(CTrain*) override {}

    // A script without persistent variables stores the end marker alone;
    // loading drops the values of variables the script does not declare.
    void SerializeVariables(platform::Archive& archive) override;
    // Reads past a block when there is no script to take it.
    static void SkipVariables(platform::Archive& archive);

private:
    std::string name_;
    cTrackDoc* document_ = nullptr;
};
