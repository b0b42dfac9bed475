// The surface names of level geometry, kept once each for the life of the
// process, so that traces can hand out a pointer to the name they hit.
#pragma once

#include <string>

const char *InternSurfaceName(const std::string &name);
