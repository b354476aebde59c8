#pragma once

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "script/Script.h"
#include "signalling/Signal.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

// A small layout built in code, shown in a recording view, and a script of
// that layout's document: a straight line of four nodes 100 apart, eastward
// from (1000, 1000), joined by three links.
class ScriptLayoutFixture : public ::testing::Test
{
protected:
    static constexpr float Base = 1000.0f;
    static constexpr float Spacing = 100.0f;

    ScriptLayoutFixture()
    {
        document_->AddView(&view_);
        for (int i = 0; i < 4; ++i)
            line_[i] = AddNode(Base + Spacing * static_cast<float>(i), Base);
        for (int i = 0; i < 3; ++i)
            links_[i] = Join(line_[i], line_[i + 1]);
    }
    ~ScriptLayoutFixture() override { document_->RemoveView(&view_); }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(std::numbers::pi / 2.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }
    cLink* Join(cNode* from, cNode* to) { return new cLink(document_.get(), TrackLayingSettings{}, from, to); }
    // Signals put themselves on the node at their position; up/down 1 faces
    // the signal east.
    cSignal* AddSignal(const cNode* node, int upDown = 1)
    {
        auto* signal = new cSignal(document_.get(), node->GetX(), node->GetY());
        signal->SetUpDn(upDown);
        return signal;
    }
    // A train of the stock names, head first, in the document's train list.
    CTrain* AddTrain(std::initializer_list<const char*> vehicles)
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        for (const char* stock : vehicles)
        {
            auto* vehicle = new CTrain(document_.get(), stock, Base, Base, 20.0f);
            if (!head)
                head = document_->AddTrain(std::unique_ptr<CTrain>(vehicle));
            else
            {
                last->SetNextVehicle(vehicle);
                vehicle->SetPrevVehicle(last);
            }
            last = vehicle;
        }
        return head;
    }

    // A script of the document that declares `declarations` in its Init(),
    // has F() with `body` and the functions written out in `functions`.
    cScript& Load(const std::string& declarations, const std::string& body, const std::string& functions = {})
    {
        script_ = std::make_unique<cScript>("layout");
        script_->SetDocument(document_.get());
        script_->Load("Init()\n{\n" + declarations + "\n}\nF()\n{\n" + body + "\n}\n" + functions);
        return *script_;
    }
    void Bind(const std::string& name, ScriptObjects::Kind kind, void* object)
    {
        script_->SetObjectVariable(name, kind, object);
    }
    void RunF() { script_->CallFunction("F()", nullptr, {}); }
    cScript& Run(const std::string& declarations, const std::string& body, const std::string& functions = {})
    {
        Load(declarations, body, functions);
        RunF();
        return *script_;
    }

    // What the variable holds, as the object of that kind.
    template <typename Object>
    Object* Held(const std::string& name, ScriptObjects::Kind kind)
    {
        return static_cast<Object*>(
            TheScriptObjects().Find(kind, script_->Values()[script_->FindVariable(name)].object));
    }
    int IntOf(const std::string& name) { return script_->Values()[script_->FindVariable(name)].integer; }
    double FloatOf(const std::string& name) { return script_->Values()[script_->FindVariable(name)].real; }

    cScript& Script() { return *script_; }
    std::vector<ScriptValue>& Values() { return script_->Values(); }
    cTrackDoc& Document() { return *document_; }
    RecordingView& View() { return view_; }
    cNode* Line(int index) { return line_[index]; }
    cLink* LineLink(int index) { return links_[index]; }
    std::string Output() const { return output_.Text(); }
    void ClearOutput() { ClearScriptOutput(); }

private:
    platform::ScriptedHost host_;
    ScriptOutputCapture output_;
    RecordingView view_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* line_[4] = {};
    cLink* links_[3] = {};
    std::unique_ptr<cScript> script_;
};
