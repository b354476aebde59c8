#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class cScript;
class cSignal;
class cSignalType;
class cTrackDoc;

// The lamp scripts of the signal types, compiled: the type list knows them
// only as text, since it cannot reach the script language. Each type's
// program is compiled on first use and kept; a type whose lamp script text
// differs from the one compiled (a type list read again) is compiled anew.
class SignalLampPrograms
{
public:
    SignalLampPrograms();
    ~SignalLampPrograms();
    SignalLampPrograms(const SignalLampPrograms&) = delete;
    SignalLampPrograms& operator=(const SignalLampPrograms&) = delete;

    // None when the type has no lamp script.
    cScript* GetProgram(const cSignalType& type);
    // Runs the type's "OnSetLamps()" for the signal.
    void RunLampScript(const cSignalType& type, cSignal& signal, cTrackDoc* document);
    void Clear() { programs_.clear(); }

private:
    struct Program
    {
        std::string text;
        std::unique_ptr<cScript> script;
    };
    std::unordered_map<const cSignalType*, Program> programs_;
};

// The program's lamp scripts (drawing runs on the user-interface thread only).
SignalLampPrograms& TheSignalLampPrograms();
