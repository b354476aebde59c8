#include "app/LayoutCommandQueue.h"

#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"

namespace
{

// The scripts that asked for the command read how it went in their output.
void ReportCommandFailure(const std::string& message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

} // namespace

void cTrackDoc::RunQueuedLayoutCommands()
{
    for (const LayoutCommandQueue::Command& command : layoutCommands_.Take())
    {
        switch (command.kind)
        {
        case LayoutCommandQueue::Kind::Clear:
            ClearLayout();
            InitNewLayout();
            break;
        case LayoutCommandQueue::Kind::Load:
            try
            {
                if (!LoadFromFile(command.path))
                    ReportCommandFailure("Layout not loaded: " + command.path);
            }
            catch (const platform::ArchiveError& error)
            {
                // Nothing half-read stays.
                ClearLayout();
                InitNewLayout();
                ReportCommandFailure("Layout not loaded: " + command.path + ": " + error.what());
            }
            break;
        case LayoutCommandQueue::Kind::Merge:
            if (!MergeFile(command.path))
                ReportCommandFailure("Layout not merged: " + command.path);
            break;
        }
    }
}
