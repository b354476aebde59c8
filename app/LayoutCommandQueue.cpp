#include "app/LayoutCommandQueue.h"

#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"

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
                LoadFromFile(command.path);
            }
            catch (const platform::ArchiveError& error)
            {
                // Nothing half-read stays.
                ClearLayout();
                InitNewLayout();
                AppendScriptOutput("Layout not loaded: " + command.path + ": " + error.what());
                AppendScriptOutput("\r\n");
            }
            break;
        case LayoutCommandQueue::Kind::Merge:
            MergeFile(command.path);
            break;
        }
    }
}
