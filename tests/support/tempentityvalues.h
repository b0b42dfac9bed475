// TempEntityValues: the values of one logged temporary entity ("name = value"
// lines of "te_log") by property name, without the "baseclass." of embedded
// base tables; a vector sent as three components "name[0]" .. "name[2]" is
// also given whole, as "name" = "(x y z)". SentTempEntities reads a host's
// whole "te_log" output into its temporary entities, in the order sent.
#pragma once

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport
{
inline std::map<std::string, std::string> TempEntityValues(const std::vector<std::string> &lines)
{
	static const std::string BASE = "baseclass.";
	std::map<std::string, std::string> values;
	for (const std::string &line : lines)
	{
		const size_t equals = line.find(" = ");
		if (equals == std::string::npos)
			continue;
		std::string name = line.substr(0, equals);
		while (name.rfind(BASE, 0) == 0)
			name.erase(0, BASE.size());
		values[name] = line.substr(equals + 3);
	}
	for (const auto &[name, value] : std::map<std::string, std::string>(values))
	{
		const size_t bracket = name.size() - 3;
		if (name.size() <= 3 || name.compare(bracket, 3, "[0]") != 0)
			continue;
		const std::string whole = name.substr(0, bracket);
		const auto y = values.find(whole + "[1]");
		const auto z = values.find(whole + "[2]");
		if (y != values.end() && z != values.end() && !values.count(whole))
			values[whole] = "(" + value + " " + y->second + " " + z->second + ")";
	}
	return values;
}

struct SentTempEntity
{
	int m_nTick = 0;
	std::string m_Table;
	std::vector<std::string> m_Lines;
	std::map<std::string, std::string> m_Values;
};

inline std::vector<SentTempEntity> SentTempEntities(const std::string &output)
{
	std::vector<SentTempEntity> sent;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		int tick = 0;
		char szTable[64];
		if (sscanf(line.c_str(), "  tick %d %63s (class", &tick, szTable) == 2 &&
			line.find(" (class ") != std::string::npos)
		{
			sent.push_back({tick, szTable, {}, {}});
			continue;
		}
		const size_t equals = line.find(" = ");
		if (!sent.empty() && line.rfind("    ", 0) == 0 && equals != std::string::npos)
			sent.back().m_Lines.push_back(line.substr(4));
	}
	for (SentTempEntity &entity : sent)
		entity.m_Values = TempEntityValues(entity.m_Lines);
	return sent;
}
} // namespace testsupport
