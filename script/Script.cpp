#include "script/Script.h"

cScript::cScript(std::string name) : name_(std::move(name)) {}
