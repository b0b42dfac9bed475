// ChoreoScalingSettings: the editing tools' zoom values, by tool name (without
// regard to case), kept in the order the tools were first added.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class ChoreoScalingSettings
{
public:
	struct Entry
	{
		std::string toolName;
		int value;
	};

	// Null when the tool has no entry.
	const int *Find(const char *pszTool) const;
	// Adds the tool or overwrites its value.
	void Set(const char *pszTool, int value);
	const std::vector<Entry> &Entries() const { return m_Entries; }
	bool IsEmpty() const { return m_Entries.empty(); }
	void Clear();

private:
	std::vector<Entry> m_Entries;
	// Lower-case tool name to its position in m_Entries.
	std::unordered_map<std::string, size_t> m_Index;
};
