#include "app/LayoutCommandQueue.h"

#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"

namespace
{

// The scripts that asked for the command read how it went in their output.
void ReportCommandFailure(const std::string& message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

} // namespace

// Clear and Load replace the layout as File > New and File > Open do: the
// person is asked about unsaved changes first, and the document is then
// bound to the file loaded, or to none after a clear, so that a plain save
// never writes the replacement over the file the person had open.
void cTrackDoc::RunQueuedLayoutCommands()
{
    for (const LayoutCommandQueue::Command& command : layoutCommands_.Take())
    {
        switch (command.kind)
        {
        case LayoutCommandQueue::Kind::Clear:
            if (SaveModified())
                OnNewDocument();
            else
                ReportCommandFailure("Layout not cleared: the changes to it were kept.");
            break;
        case LayoutCommandQueue::Kind::Load:
            if (!SaveModified())
                ReportCommandFailure("Layout not loaded: " + command.path +
                                     ": the changes to the open one were kept.");
            else if (!OpenLayout(command.path))
                ReportCommandFailure("Layout not loaded: " + command.path);
            break;
        case LayoutCommandQueue::Kind::Merge:
            if (!MergeFile(command.path))
                ReportCommandFailure("Layout not merged: " + command.path);
            break;
        }
    }
}
