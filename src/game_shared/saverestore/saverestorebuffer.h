// CSaveRestoreBuffer: what the save writer and the restore reader share: the
// save-data record, its position, the stack of open block ends and the
// name-token table that turns field names into 16-bit tokens.
#pragma once

#include "game_shared/saverestore/savegamedata.h"

struct fielddesc_t;

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The hash behind the token table: each byte, sign-extended, XORed into the
// hash rotated right by 4 bits.
uint32_t SaveNameHash(const char *pszText);

// The tick rate times and ticks are re-based with (the 0.015-second tick).
constexpr double SAVE_TICKS_PER_SECOND = 66.666666666666671;
// "Never" (-1) and "not scheduled" (0) are no moment in time: a save stores
// them as these markers, far from any real tick, and they load unchanged.
constexpr int SAVE_NEVER_TICK = INT32_MIN;
constexpr int SAVE_UNSCHEDULED_TICK = INT32_MIN + 1;

// The stored form of a tick, relative to the base tick.
inline int StoredTick(int tick, int nBaseTick)
{
	if (tick == -1)
		return SAVE_NEVER_TICK;
	if (tick == 0)
		return SAVE_UNSCHEDULED_TICK;
	return static_cast<int>(static_cast<unsigned>(tick) - static_cast<unsigned>(nBaseTick));
}

// The tick a stored form stands for, at the base tick.
inline int LoadedTick(int stored, int nBaseTick)
{
	if (stored == SAVE_NEVER_TICK)
		return -1;
	if (stored == SAVE_UNSCHEDULED_TICK)
		return 0;
	return static_cast<int>(static_cast<unsigned>(stored) + static_cast<unsigned>(nBaseTick));
}

// The largest data size a record's 16-bit size can hold.
constexpr int SAVE_MAX_RECORD_BYTES = 0xFFFF;
// Stands for a time of 0 in a save.
constexpr uint32_t SAVE_ZERO_TIME_BITS = 0xFEFFFFFF;

// count x the element size of the entry's type, with a warning when the entry's
// size in bytes says otherwise.
int CheckedFieldBytes(const fielddesc_t &field);

class CSaveRestoreBuffer
{
public:
	explicit CSaveRestoreBuffer(CSaveGameData *pData);

	// The token of a name: its slot in the record's token table, found by
	// open addressing from its hash; the name is stored in an empty slot.
	// Each name walks the table once: a slot that holds a name keeps it, so
	// the slot found first stays the answer.
	unsigned short TokenHash(const char *pszName);

	CSaveGameData *GetSaveData() const { return m_pData; }
	// False once a write could not be encoded; such data must not be kept.
	bool WriteSucceeded() const { return !m_pData || !m_pData->m_bWriteFailed; }

protected:
	void FailWrite()
	{
		if (m_pData)
			m_pData->m_bWriteFailed = true;
	}
	int Position() const { return m_pData->m_nUsedBytes; }
	int BytesRemaining() const { return m_pData->m_nBufferSize - m_pData->m_nUsedBytes; }
	// Moves to a position; false (and no move) outside the buffer.
	bool MoveTo(int position);
	void MoveToEnd();
	char *Cursor() const { return m_pData->m_pCurrentData; }
	// What landmark-relative positions are relative to: the landmark offset
	// when the record uses a landmark, else the origin.
	Vector LandmarkOffset() const;

	std::vector<int> m_BlockEnds;
	CSaveGameData *m_pData;
	CSaveGameInfo *m_pGameInfo;

private:
	// A name the full table has no slot for.
	static constexpr int NO_TOKEN_SLOT = -1;

	// The slot open addressing finds for the name, or NO_TOKEN_SLOT.
	int FindTokenSlot(const char *pszName) const;

	// The slots found so far, by name, and the table they were found in.
	std::map<std::string, int, std::less<>> m_TokenSlots;
	const char **m_ppSlotTable = nullptr;
	int m_nSlotTableCount = 0;
};
