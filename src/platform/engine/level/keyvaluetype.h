// Whether a key's value reads as the type the class's description gives it
// ("float", "integer", "vector", ...), as the level check asks.
#pragma once

#include <string_view>

// True when the text reads as the type; every text fits the types the game
// takes as text (strings, names, models, sounds) and types it does not know.
bool ValueFitsType(std::string_view type, std::string_view value);

// What a value of the type must be, for a message: "a number", "three numbers".
const char *TypeExpectation(std::string_view type);
