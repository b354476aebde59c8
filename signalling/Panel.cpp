#include "signalling/Panel.h"

#include "common/DeleteChain.h"
#include "script/LayoutScript.h"
#include "script/Script.h"
#include "script/ScriptObjects.h"

cPanel::cPanel(cTrackDoc* document, std::string name) : document_(document), name_(std::move(name)) {}

cPanel::~cPanel()
{
    TheScriptObjects().Forget(this);
    DeleteChain(next_, &cPanel::next_);
}

void cPanel::LinkBehind(cPanel* chain)
{
    cPanel* last = this;
    while (last->next_)
        last = last->next_;
    last->next_ = chain;
}

void cPanel::Append(cPanel* panel)
{
    cPanel* last = this;
    for (cPanel* passed = this; passed; passed = passed->next_)
    {
        if (passed->name_ == panel->name_)
            panel->name_ += " (2)";
        last = passed;
    }
    last->next_ = panel;
}

void cPanel::SetScript(std::unique_ptr<LayoutScript> script)
{
    script_ = std::move(script);
}

void cPanel::RunTimerEvent()
{
    if (script_)
        script_->OnTimer();
}

void cPanel::RedrawAll()
{
    for (cPanel* panel = this; panel; panel = panel->next_)
        ++panel->redrawRequests_;
}

bool cPanel::CanRouteTo(CTrain* train, cSignal* signal)
{
    auto* script = dynamic_cast<cScript*>(script_.get());
    return script == nullptr || script->OnSignalCanRouteTo(signal, train, this) != 0;
}

bool cPanel::CanClear(CTrain* train, cSignal* signal, cSignal* signalTo)
{
    auto* script = dynamic_cast<cScript*>(script_.get());
    return script == nullptr || script->OnSignalCanClear(signal, train, this, signalTo) != 0;
}

void cPanel::OnSignalOnTrain(CTrain* train, cSignal* signal)
{
    if (auto* script = dynamic_cast<cScript*>(script_.get()))
        script->OnSignalOnTrain(signal, train, this);
}
