// PropOrigins: the origins of the "prop_physics" lines of the host's entity
// listing, in list order, for the tests that run the physics sample level.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<Vector> PropOrigins(const std::vector<std::string> &lines)
{
	std::vector<Vector> origins;
	for (const std::string &line : lines)
	{
		const size_t at = line.find(" prop_physics ");
		const size_t open = line.find('(', at == std::string::npos ? line.size() : at);
		if (open == std::string::npos)
			continue;
		std::istringstream words(line.substr(open + 1));
		Vector origin;
		if (words >> origin.x >> origin.y >> origin.z)
			origins.push_back(origin);
	}
	return origins;
}
