// SaveGameBuffer_t: the part of a save-data record that the engine stores in a
// save file and fills again on load: the byte buffer, the position in it, the
// name-token table, and whether a write could not be encoded. SaveGameLevelInfo_t:
// what the engine reads and writes of the record's game information for a level
// change: the levels the saved one connects to and where positions are relative to.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct entityslot_t;
struct SaveGameLevelInfo_t;

struct SaveGameBuffer_t
{
	char *m_pBaseData;
	char *m_pCurrentData;
	int m_nUsedBytes;
	int m_nBufferSize;
	int m_nTokenCount;
	const char **m_pTokens;
	// Set when a record or block outgrew its 16-bit size, the token table was
	// full or the buffer ran out: the data is not a whole save and must not be kept.
	bool m_bWriteFailed;
	// The record's game information as the engine sees it; null for a bare buffer.
	SaveGameLevelInfo_t *m_pLevelInfo;
};

constexpr int MAX_LEVEL_CONNECTIONS = 16;

// A level the saved one connects to, and the landmark they share.
struct SaveLevelLink_t
{
	char mapName[32];
	char landmarkName[32];
	entityslot_t *pentLandmark;
	Vector vecLandmarkOrigin;
};

struct SaveGameLevelInfo_t
{
	int levelLinkCount;
	SaveLevelLink_t levelList[MAX_LEVEL_CONNECTIONS];
	// Non-zero when positions are read moved by the landmark offset.
	int fUseLandmark;
	char szLandmarkName[20];
	Vector vecLandmarkOffset;
	// The time origin of the save.
	float time;
	// The level the save was made on.
	char szCurrentMapName[32];
};
