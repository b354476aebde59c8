#pragma once

#include "script/ObjectStatements.h"

#include <memory>

class cScript;
class ScriptRun;
struct cScriptStatement;

// What a function's statements run against: the script, the run they
// belong to and the script's life token, read after everything that may
// have ended the script.
struct ScriptExecution
{
    cScript& script;
    ScriptRun& run;
    std::shared_ptr<const bool> alive;
};

// Runs the statements of a chain in order, and the blocks of "if(" and
// "while(" within them; stops at a "return" or when the function must end.
StatementResult ExecuteChain(const cScriptStatement* chain, ScriptExecution& execution);
StatementResult ExecuteStatement(const cScriptStatement& statement, ScriptExecution& execution);
