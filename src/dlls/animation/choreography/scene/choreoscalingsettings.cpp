/*
 * Stores zoom values in a list that keeps the order of addition, with a map from lower-case name
 * to list position for lookup.
 */
#include "dlls/animation/choreography/scene/choreoscalingsettings.h"

#include <cctype>

namespace
{
std::string ChoreoScalingKey(const char *pszTool)
{
	std::string key = pszTool ? pszTool : "";
	for (char &c : key)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return key;
}
} // namespace

const int *ChoreoScalingSettings::Find(const char *pszTool) const
{
	auto it = m_Index.find(ChoreoScalingKey(pszTool));
	return it == m_Index.end() ? nullptr : &m_Entries[it->second].value;
}

void ChoreoScalingSettings::Set(const char *pszTool, int value)
{
	// The size before the append is the position the new entry will get. Setting "Graph" and then
	// "GRAPH" leaves one entry, spelled "Graph", with the second value.
	auto [it, bAdded] = m_Index.emplace(ChoreoScalingKey(pszTool), m_Entries.size());
	if (bAdded)
		m_Entries.push_back(Entry{pszTool ? pszTool : "", value});
	else
		m_Entries[it->second].value = value;
}

void ChoreoScalingSettings::Clear()
{
	m_Entries.clear();
	m_Index.clear();
}
