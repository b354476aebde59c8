#include "script/ObjectStatements.h"

// The object methods, the document commands, object assignments and object
// lookups are not part of the language yet: statements that reach them do
// nothing and lookups find nothing.

StatementResult RunObjectMethod(const cScriptStatement&, cScript&, void*, int)
{
    return StatementResult::Next;
}

StatementResult RunDocumentMethod(const cScriptStatement&, cScript&)
{
    return StatementResult::Next;
}

StatementResult AssignObject(const cScriptStatement&, cScript&, char, int)
{
    return StatementResult::Next;
}

std::uint64_t LookupObject(cScript&, std::string_view, const std::vector<std::string>&)
{
    return 0;
}
