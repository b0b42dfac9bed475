// The names level files give to contents bits and surface flags.
#pragma once

#include <string>

// The contents bit of a name ("water"), or 0 for an unknown name (letter case is ignored).
int ContentsBitForName(const std::string &name);
// The surface flag of a name ("sky"), or 0.
int SurfaceFlagForName(const std::string &name);
// The names of the bits, separated by spaces ("water current_90").
std::string DescribeContents(int contents);
std::string DescribeSurfaceFlags(int flags);
