// Resource names as the engine handles them: the uniform form it compares them
// in, and the check that a name stays inside the directory it is looked up in.
#pragma once

#include <string>

// Lower case with single '/' separators and without "." parts, so that
// "Models\Box.mdl", "models//box.mdl", "./models/box.mdl" and "models/box.mdl"
// are one name. ".." parts are kept as they are.
std::string UniformResourceName(const char *pszName);

// True for a name that cannot leave the directory it is taken relative to: not
// empty, not absolute (no leading '/' or '\', no drive colon) and without a ".."
// part ('\' separates parts as '/' does). Empty parts ("a//b") are refused as
// well unless allowed.
bool StaysInsideDirectory(const std::string &name, bool bEmptyPartsAllowed);
