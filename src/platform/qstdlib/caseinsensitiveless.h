// CaseInsensitiveLess: orders texts as Q_stricmp compares them, for ordered
// containers keyed by names whose case does not matter; a key is looked up by a
// std::string or a C string alike.
#pragma once

#include "qstdlib/strtools.h"

#include <string>

struct CaseInsensitiveLess
{
	using is_transparent = void;
	bool operator()(const std::string &a, const std::string &b) const { return Q_stricmp(a.c_str(), b.c_str()) < 0; }
	bool operator()(const std::string &a, const char *b) const { return Q_stricmp(a.c_str(), b) < 0; }
	bool operator()(const char *a, const std::string &b) const { return Q_stricmp(a, b.c_str()) < 0; }
};
