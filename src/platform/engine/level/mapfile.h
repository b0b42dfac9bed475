// CMapFile: a level file read into its entities: each entity's keys and values in
// file order and the brushes written inside it, with the lines they came from.
#pragma once

#include "engine/level/brush.h"

#include <string>
#include <string_view>
#include <vector>

struct MapKeyValue_t
{
	std::string m_Key;
	std::string m_Value;
	int m_nLine;
};

struct MapBrush_t
{
	CBrush m_Brush;
	int m_nLine;
};

struct MapEntity_t
{
	int m_nLine = 0;
	std::vector<MapKeyValue_t> m_KeyValues;
	std::vector<MapBrush_t> m_Brushes;

	// The value of the first key spelt exactly so, or null.
	const char *ValueForKey(const char *pszKey) const;
};

class CMapFile
{
public:
	// Reads the text of a level file; false with ErrorLine() and Error() set when
	// the text is malformed. Entities read so far are kept either way.
	bool Parse(std::string_view text);

	const std::vector<MapEntity_t> &Entities() const { return m_Entities; }
	std::vector<MapEntity_t> TakeEntities() { return std::move(m_Entities); }
	int ErrorLine() const { return m_nErrorLine; }
	const std::string &Error() const { return m_Error; }

private:
	class CReader;

	std::vector<MapEntity_t> m_Entities;
	int m_nErrorLine = 0;
	std::string m_Error;
};
