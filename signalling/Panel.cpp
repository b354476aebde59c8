#include "signalling/Panel.h"

#include "common/DeleteChain.h"
#include "script/LayoutScript.h"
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
