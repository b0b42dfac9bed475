// The definition of one game event as the event files give it: its number, its
// name and its keys, each with the type it travels to the clients as.
#pragma once

#include <string>
#include <vector>

enum GameEventKeyType_t
{
	EVENT_KEY_LOCAL = 0,
	EVENT_KEY_STRING,
	EVENT_KEY_FLOAT,
	EVENT_KEY_LONG,
	EVENT_KEY_SHORT,
	EVENT_KEY_BYTE,
	EVENT_KEY_BOOL,
};

// The type of a type name of the event files; false for an unknown name.
bool GameEventKeyTypeFromName(const char *pszName, GameEventKeyType_t &type);

struct GameEventKey_t
{
	std::string m_Name;
	GameEventKeyType_t m_nType;
};

struct GameEventDescriptor_t
{
	int m_nEventId;
	std::string m_Name;
	std::vector<GameEventKey_t> m_Keys;
};
