/*
 * Keeps one compiled lamp script per signal type, shared by all signals of that type, so each run
 * binds its document and signal first.
 */
#include "signalling/SignalLampPrograms.h"

#include "library/SignalList.h"
#include "script/Script.h"
#include "signalling/Signal.h"

SignalLampPrograms::SignalLampPrograms() = default;
SignalLampPrograms::~SignalLampPrograms() = default;

cScript* SignalLampPrograms::GetProgram(const cSignalType& type)
{
    const std::string text = type.GetLampProgramText();
    if (text.empty())
    {
        // This destroys the compiled script, so a pointer returned earlier for this type must not
        // be kept.
        programs_.erase(&type);
        return nullptr;
    }
    Program& program = programs_[&type];
    if (!program.script || program.text != text)
    {
        program.script = std::make_unique<cScript>(type.GetFilePath());
        program.script->Reset();
        program.script->Load(text);
        // Stored last, so a load that throws leaves the texts different and is tried again.
        program.text = text;
    }
    return program.script.get();
}

void SignalLampPrograms::RunLampScript(const cSignalType& type, cSignal& signal, cTrackDoc* document)
{
    cScript* script = GetProgram(type);
    if (!script)
        return;
    script->SetDocument(document);
    signal.BindScript(*script);
    script->RunFunction("OnSetLamps", nullptr, {});
}

SignalLampPrograms& TheSignalLampPrograms()
{
    static SignalLampPrograms programs;
    return programs;
}
