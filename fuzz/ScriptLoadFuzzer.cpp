// Feeds arbitrary text to the script loader and compilers: includes (from a
// scripts folder of the fuzzer's own, holding a file that includes itself and
// two that include each other), function splitting, blocks and statements.
// The text is loaded into a fresh script and once more into the same script,
// every function it compiled is run, as are the events, under tight run
// limits, and the persistent variables are stored and read back. Nothing may
// crash, hang, leak or raise anything.

#include "app/ProgramIdentity.h"
#include "app/ScriptOutput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "script/Script.h"
#include "script/ScriptRun.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    cScript script("fuzz");
    script.Load(text);
    script.Load(text);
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
    platform::Archive stored = platform::Archive::StoreToMemory();
    script.SerializeVariables(stored);
    platform::Archive loaded = platform::Archive::LoadFromMemory(stored.Bytes());
    script.SerializeVariables(loaded);
    if (loaded.BytesLeft() != 0)
        std::abort();
    ClearScriptOutput();
    return 0;
}
