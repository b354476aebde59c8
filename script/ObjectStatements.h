#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cScript;
struct cScriptStatement;

// How a statement leaves its function.
enum class StatementResult
{
    Next,
    // A "return" ran.
    Return,
    // The function ends here: the run was stopped, the script has gone, or
    // the statement changed the layout in a way that may have removed what
    // the function works on.
    End,
};

// The statements that act on layout objects, reached once the executor has
// checked the object: a method on an existing train, signal, node, link or
// terrain point (the object as registered with ScriptObjects, or the point
// index), a "Document." command, and an assignment to an object variable.
// Commands that replace the layout are queued to run after the current step.
StatementResult RunObjectMethod(const cScriptStatement& statement, cScript& script, void* object,
                                int pointIndex);
StatementResult RunDocumentMethod(const cScriptStatement& statement, cScript& script);
StatementResult AssignObject(const cScriptStatement& statement, cScript& script, char letter, int index);

// An object found by a lookup in an expression ("s" a signal by position,
// "p" a panel by name, ...), given its argument texts: the id it is known to
// scripts by, 0 for none.
std::uint64_t LookupObject(cScript& script, std::string_view lookup,
                           const std::vector<std::string>& arguments);
