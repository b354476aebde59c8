#pragma once

#include <optional>
#include <string>

class cScript;

// An object token of an expression: an object variable, with the code of the
// method called on it (-1 for the plain variable) and that call's argument
// text, its values already put in.
struct ObjectToken
{
    char letter = 0;
    int index = 0;
    int code = -1;
    std::string arguments;
};

// What the token reads as inside an expression: a getter's value, or the
// object's id for a plain variable and for a method that is no getter.
// Missing objects are reported to the script output. No value means a train
// method was called on no train, which empties the whole expression.
std::optional<std::string> ObjectTokenValue(cScript& script, const ObjectToken& token);

// The document getter with this code, given its argument text; "0" for a
// code without a getter.
std::string DocumentGetterValue(cScript& script, int code, const std::string& arguments);
