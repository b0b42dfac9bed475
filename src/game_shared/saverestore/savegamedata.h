// The save-data record the engine and the server share while a save is written
// or read: the byte buffer, the name-token table and the game information (time
// and landmark origins, level links, the entity table).
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "interfaces/savegamebuffer.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

struct entityslot_t;
class CBaseEntity;

constexpr int SAVEGAME_DEFAULT_BUFFER_SIZE = 0x200000;
constexpr int SAVEGAME_TOKEN_COUNT = 4095;

// Row flags of the entity table.
enum
{
	ETABLE_LEVELMASK = 0x0000FFFF,
	ETABLE_GLOBAL = 0x10000000,
	ETABLE_MOVEABLE = 0x20000000,
	ETABLE_REMOVED = 0x40000000,
	ETABLE_PLAYER = static_cast<int>(0x80000000u),
};

// One entity of a save: where its data lies and what it is.
struct entitytable_t
{
	int id;
	int edictindex;
	int saveentityindex;
	int restoreindex;
	EHANDLE entityhandle;
	int location;
	int size;
	int flags;
	string_t classname;
	string_t globalname;
	Vector landmarkModelSpace;
	string_t modelname;
};

// The game information: the engine's level information, then what only the
// server reads: the model-space offset of a global entity being merged, the
// entity table and the entity being saved or restored.
class CSaveGameInfo : public SaveGameLevelInfo_t
{
public:
	// Installs a table of rows and clears every row.
	void SetEntityTable(entitytable_t *pTable, int count);
	entitytable_t *GetEntityTable() const { return m_pTable; }
	int NumEntities() const { return m_nEntities; }

	int m_nUnused;
	Vector modelSpaceOffset;
	int m_nEntities;
	entitytable_t *m_pTable;
	CBaseEntity *m_pCurrentEntity;
};

class CSaveGameData : public SaveGameBuffer_t
{
public:
	CSaveGameInfo m_GameInfo;
};
