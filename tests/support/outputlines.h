// LinesWith: the lines of a program's output that mention a text, in order.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testsupport
{
inline std::vector<std::string> LinesWith(const std::string &output, const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream stream(output);
	for (std::string line; std::getline(stream, line);)
	{
		if (line.find(text) != std::string::npos)
			lines.push_back(line);
	}
	return lines;
}
} // namespace testsupport
