/*
 * Maps a key type's name to its enum value by a linear, case-insensitive search of a small table.
 */
#include "engine/services/gameeventdescriptor.h"

#include "qstdlib/strtools.h"

namespace
{
struct KeyTypeName
{
	const char *m_pszName;
	GameEventKeyType_t m_nType;
};

constexpr KeyTypeName KEY_TYPE_NAMES[] = {
	{"local", EVENT_KEY_LOCAL}, {"string", EVENT_KEY_STRING}, {"float", EVENT_KEY_FLOAT},
	{"long", EVENT_KEY_LONG},   {"short", EVENT_KEY_SHORT},   {"byte", EVENT_KEY_BYTE},
	{"bool", EVENT_KEY_BOOL},
};
} // namespace

bool GameEventKeyTypeFromName(const char *pszName, GameEventKeyType_t &type)
{
	for (const KeyTypeName &entry : KEY_TYPE_NAMES)
	{
		// A null name matches no entry; on false, type keeps the caller's value.
		if (pszName && Q_stricmp(entry.m_pszName, pszName) == 0)
		{
			type = entry.m_nType;
			return true;
		}
	}
	return false;
}
