/*
 * Keeps the control panels of a layout as a chain, each with its elements, an optional window and
 * an optional script. Elements are owned by the panel and looked up by the link or signal they
 * show. LoadScript builds the script and registers the panel with its signals; the script then
 * answers whether a signal may be routed to or cleared, and hears of trains and the timer. Panels
 * are linked through next_, and methods that walk the chain start at the panel they are called on.
 */
#include "signalling/Panel.h"

#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "script/LayoutScript.h"
#include "script/Script.h"
#include "script/ScriptObjects.h"
#include "signalling/Signal.h"
#include "trains/TrainConditions.h"

#include <algorithm>

cPanel::cPanel(cTrackDoc* document, std::string name, int orientation)
    : document_(document), name_(std::move(name)), orientation_(orientation)
{
}

cPanel::~cPanel()
{
    TheScriptObjects().Forget(this);
    // The window goes without handing the signals back to automatic working:
    // the layout they belong to may be going too.
    window_.reset();
    LayoutView* view = document_ ? document_->GetTrackView() : nullptr;
    // The bands are released while the elements still exist and the document can still supply its
    // view.
    for (const std::unique_ptr<cPanelElement>& element : elements_)
        element->ReleaseBand(view);
    // The panels behind go with this one, so a panel to be deleted alone must have next_ cleared
    // first.
    DeleteChain(next_, &cPanel::next_);
}

// Puts a whole chain after the last panel, with its names unchanged; Append is the one that alters
// a name already in use.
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
        // The changed name is compared with the panels still to come: after "Main" and "Main (2)",
        // in that order, a new "Main" ends as "Main (2) (2)".
        if (passed->name_ == panel->name_)
            panel->name_ += " (2)";
        last = passed;
    }
    last->next_ = panel;
}

cPanelElement& cPanel::AddElement(std::unique_ptr<cPanelElement> element)
{
    elements_.push_back(std::move(element));
    // The reference outlives later additions, since the vector moves the owning pointers and not
    // the elements.
    return *elements_.back();
}

void cPanel::DeleteElement(cPanelElement* element)
{
    if (!element)
        return;
    // Everything that may refer to the element lets go of it first; the erase at the end destroys
    // it, and the caller's pointer is then dangling.
    for (const std::unique_ptr<cPanelElement>& other : elements_)
        other->Unmerge(element);
    if (pendingEntry_ == element)
        pendingEntry_ = nullptr;
    element->ReleaseBand(document_ ? document_->GetTrackView() : nullptr);
    std::erase_if(elements_, [element](const auto& held) { return held.get() == element; });
}

cPanelElement* cPanel::FindSection(const cLink* link) const
{
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        // Runs are not matched here even if they contain the link; RemoveLinkElement deals with
        // them separately.
        if (element->GetKind() == cPanelElement::TrackSection && element->GetLink() == link)
            return element.get();
    }
    return nullptr;
}

cPanelElement* cPanel::FindSignalElement(const cSignal* signal) const
{
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::SignalElement && element->GetSignal() == signal)
            return element.get();
    }
    return nullptr;
}

void cPanel::RemoveSignalElement(const cSignal* signal)
{
    // An import can bind a second element to what the panel shows already.
    while (cPanelElement* element = signal ? FindSignalElement(signal) : nullptr)
        DeleteElement(element);
}

void cPanel::RemoveLinkElement(const cLink* link)
{
    if (!link)
        return;
    // Each deletion changes elements_, so the search starts afresh. The loop below alters only the
    // link lists inside runs, which leaves its iteration valid; a run that loses its last link
    // stays on the panel.
    while (cPanelElement* section = FindSection(link))
        DeleteElement(section);
    // A run keeps its other links.
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::TrackRun)
            std::erase(element->RunLinks(), link);
    }
}

cSignal* cPanel::FindSignalById(const std::string& pattern) const
{
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        cSignal* signal = element->GetKind() == cPanelElement::SignalElement ? element->GetSignal() : nullptr;
        // The first element that fits wins, so an earlier wildcard match comes before a later
        // exact one. The plain comparison lets a name that itself contains wildcard characters
        // find itself.
        if (signal && (signal->GetName() == pattern || WildcardMatch(pattern, signal->GetName())))
            return signal;
    }
    return nullptr;
}

void cPanel::AttachWindow(std::unique_ptr<PanelWindow> window)
{
    window_ = std::move(window);
}

void cPanel::WindowClosed()
{
    // Closing the window hands the signals back to automatic working, which the destructor leaves
    // out.
    SetAutomatic(true);
    window_.reset();
}

// Reaches this panel and those behind it, so call it on the first panel to redraw all. The request
// is counted even for a panel without a window.
void cPanel::RedrawAll()
{
    for (cPanel* panel = this; panel; panel = panel->next_)
    {
        ++panel->redrawRequests_;
        if (panel->window_)
            panel->window_->Repaint();
    }
}

void cPanel::SetScript(std::unique_ptr<LayoutScript> script)
{
    script_ = std::move(script);
}

void cPanel::EditScript()
{
    OpenScriptEditor(scriptEditor_, {.panel = this}, scriptText_);
}

void cPanel::MinimiseScriptEditor()
{
    if (scriptEditor_)
        scriptEditor_->Minimise();
}

void cPanel::LoadScript(const std::string& text)
{
    scriptText_ = text;
    // The old script goes before the new one is made. Empty text, or a panel without a document,
    // leaves the panel with no script but still stores the text.
    script_.reset();
    if (!text.empty() && document_)
    {
        script_ = document_->MakeScript(name_);
        if (auto* script = dynamic_cast<cScript*>(script_.get()))
        {
            script->Reset();
            // The script is given its panel before its text is loaded, and the signals learn of
            // the panel only after that.
            script->SetPanel(this);
        }
        script_->Load(text);
        RegisterWithSignals();
    }
    if (document_)
        document_->SetModifiedFlag();
}

void cPanel::RegisterWithSignals()
{
    if (!script_)
        return;
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::SignalElement && element->GetSignal())
            element->GetSignal()->AddPanel(this);
    }
}

void cPanel::RunTimerEvent()
{
    if (!script_)
        return;
    if (auto* script = dynamic_cast<cScript*>(script_.get()))
        script->SetPanel(this);
    script_->OnTimer();
}

bool cPanel::CanRouteTo(CTrain* train, cSignal* signal)
{
    auto* script = dynamic_cast<cScript*>(script_.get());
    // Without a script of this type nothing objects, and the train may be routed. With one, any
    // answer but 0 permits it.
    return script == nullptr || script->OnSignalCanRouteTo(signal, train, this) != 0;
}

bool cPanel::CanClear(CTrain* train, cSignal* signal, cSignal* signalTo)
{
    auto* script = dynamic_cast<cScript*>(script_.get());
    // Same rule as CanRouteTo, with the signal at the far end of the route passed along as well.
    return script == nullptr || script->OnSignalCanClear(signal, train, this, signalTo) != 0;
}

void cPanel::OnSignalOnTrain(CTrain* train, cSignal* signal)
{
    if (auto* script = dynamic_cast<cScript*>(script_.get()))
        script->OnSignalOnTrain(signal, train, this);
}
