// Feeds arbitrary text to the script loader and compilers: includes (from a
// scripts folder of the fuzzer's own, holding a file that includes itself and
// two that include each other), function splitting, blocks and statements.
// The text is loaded into a fresh script of a small layout, shown in a view,
// and once more into the same script; the built-in variables are bound to a
// train, a signal, a node and a link of the layout, so that the object
// methods, assignments and document commands reach real objects. Every
// function it compiled is run, as are the events, under tight run limits,
// and the persistent variables are stored and read back. Nothing may crash,
// hang, leak or raise anything.

#include "app/ProgramIdentity.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SmallNetwork.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "script/Script.h"
#include "script/ScriptRun.h"
#include "signalling/Panel.h"
#include "terrain/Terrain.h"
#include "tests/support/RecordingView.h"
#include "trains/Train.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder = ScratchFolder("script-load-fuzzer");
    std::filesystem::create_directories(folder / "scripts");
    std::ofstream(folder / "scripts" / "self.txt") << "#include self.txt\nSelf()\n{\nint s;\n}\n";
    std::ofstream(folder / "scripts" / "a.txt") << "#include \"b.txt\"\n";
    std::ofstream(folder / "scripts" / "b.txt") << "#include a.txt\n";
    std::ofstream(folder / "scripts" / "lib.txt") << "Lib()\n{\npersistent int kept;\nkept++;\n}\n";
    AnnounceProgramIdentity();
    ::setenv("VIREON_HOME", folder.c_str(), 1);
    platform::SetCurrentHost(&platform::QuietHost());
    ScriptRun::SetLimits({.loopPasses = 20000, .milliseconds = 50, .callDepth = 32});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    RecordingView view;
    document->AddView(&view);
    LaySmallNetwork(*document);
    cNode* first = document->FindNearestNode(20000.0f, 20000.0f, 1.0f);
    view.SetCurrentNode(first);
    view.SetMarker(1, 20100.0f, 20000.0f);
    view.SetSelectionCorners({19990.0f, 20210.0f, 19990.0f, 20010.0f});
    CTrain* train = document->AddTrain(std::make_unique<CTrain>(document.get(), "Loco", 20000.0f, 20000.0f, 20.0f));
    train->SetRoute("Express");
    train->AddVehicles("Coach", 2);
    document->AddPanel(std::make_unique<cPanel>(document.get(), "Box"));
    document->NewTerrain();
    document->AddTerrainPoint(20050.0f, 20010.0f, 1.0f);

    cScript script("fuzz");
    script.SetDocument(document.get());
    script.Load(text);
    script.Load(text);
    script.SetTrain(train);
    script.SetObjectVariable("Node", ScriptObjects::Kind::Node, first);
    script.SetObjectVariable("Link", ScriptObjects::Kind::Link, first ? first->GetLink(0, 0) : nullptr);
    script.SetObjectVariable("Signal", ScriptObjects::Kind::Signal, document->FindSignalByName("S1"));
    script.SetObjectVariable("Panel", ScriptObjects::Kind::Panel, document->GetFirstPanel());
    std::vector<std::string> names;
    for (const auto& function : script.GetFunctions())
        names.push_back(function->name);
    for (const std::string& name : names)
        script.CallFunction(name, nullptr, {});
    script.OnTimer();
    script.OnCanShunt(nullptr, nullptr);
    script.AccelerationForce(nullptr, nullptr);
    script.OnGlobalTerrain(0);
    script.RunFunction("OnReverse", nullptr, "here");
    // What the script asked of the whole layout is left to the loader's
    // own fuzzer.
    document->GetLayoutCommands().Take();
    platform::Archive stored = platform::Archive::StoreToMemory();
    script.SerializeVariables(stored);
    platform::Archive loaded = platform::Archive::LoadFromMemory(stored.Bytes());
    script.SerializeVariables(loaded);
    if (loaded.BytesLeft() != 0)
        std::abort();
    ClearScriptOutput();
    document->RemoveView(&view);
    return 0;
}
