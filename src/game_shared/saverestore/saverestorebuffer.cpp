/*
 * Turns names into 16-bit tokens, moves the position in the shared save record and checks field
 * sizes. TokenHash answers from its own cache of slots and has FindTokenSlot walk the record's
 * table only for a name it has not met. A full table is reported through the record's write-failed
 * flag.
 */
#include "game_shared/saverestore/saverestorebuffer.h"

#include "game_shared/datadesc/datadesc.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

uint32_t SaveNameHash(const char *pszText)
{
	uint32_t hash = 0;
	// For "ab" the hash is 0x61 after the first byte, then 0x10000006 XOR 0x62 = 0x10000064.
	for (const char *p = pszText; *p; ++p)
		hash = std::rotr(hash, 4) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
	return hash;
}

CSaveRestoreBuffer::CSaveRestoreBuffer(CSaveGameData *pData)
	: m_pData(pData), m_pGameInfo(pData ? &pData->m_GameInfo : nullptr)
{
	m_BlockEnds.reserve(32);
}

unsigned short CSaveRestoreBuffer::TokenHash(const char *pszName)
{
	if (!m_pData || !m_pData->m_pTokens || m_pData->m_nTokenCount <= 0)
		return 0;
	// Cached slots hold only for the table they were found in, so another array or count drops
	// them.
	if (m_ppSlotTable != m_pData->m_pTokens || m_nSlotTableCount != m_pData->m_nTokenCount)
	{
		m_TokenSlots.clear();
		m_ppSlotTable = m_pData->m_pTokens;
		m_nSlotTableCount = m_pData->m_nTokenCount;
	}
	auto known = m_TokenSlots.find(std::string_view(pszName));
	const bool bFirst = known == m_TokenSlots.end();
	if (bFirst)
		known = m_TokenSlots.emplace(pszName, FindTokenSlot(pszName)).first;
	if (known->second == NO_TOKEN_SLOT)
	{
		if (bFirst)
		{
			Warning("CSaveRestoreBuffer::TokenHash() is COMPLETELY FULL!");
			Warning("Save failed: no token left for the name \"%s\"\n", pszName);
		}
		// The 0 returned is also a valid slot, so only the flag tells callers of the failure.
		FailWrite();
		return 0;
	}
	// The table keeps the caller's pointer, not a copy, so the name must outlive it.
	m_pData->m_pTokens[known->second] = pszName;
	return static_cast<unsigned short>(known->second);
}

int CSaveRestoreBuffer::FindTokenSlot(const char *pszName) const
{
	// Tokens are 16 bits: slots beyond them could never be named in a record.
	const uint32_t count = static_cast<uint32_t>(std::min(m_pData->m_nTokenCount, 0x10000));
	const uint32_t start = static_cast<uint16_t>(SaveNameHash(pszName) % count);
	for (uint32_t i = 0; i < count; ++i)
	{
		// Wraps past the end: with 4095 slots and a start of 4094, the second probe is slot 0.
		uint32_t slot = start + i;
		if (slot >= count)
			slot -= count;
		const char *pszToken = m_pData->m_pTokens[slot];
		if (!pszToken || strcmp(pszToken, pszName) == 0)
			return static_cast<int>(slot);
	}
	return NO_TOKEN_SLOT;
}

bool CSaveRestoreBuffer::MoveTo(int position)
{
	if (position < 0 || position > m_pData->m_nBufferSize)
		return false;
	m_pData->m_nUsedBytes = position;
	m_pData->m_pCurrentData = m_pData->m_pBaseData + position;
	return true;
}

void CSaveRestoreBuffer::MoveToEnd()
{
	MoveTo(m_pData->m_nBufferSize);
}

Vector CSaveRestoreBuffer::LandmarkOffset() const
{
	if (m_pGameInfo && m_pGameInfo->fUseLandmark)
		return m_pGameInfo->vecLandmarkOffset;
	return Vector(0.0f, 0.0f, 0.0f);
}

int CheckedFieldBytes(const fielddesc_t &field)
{
	const int bytes = field.m_nCount * FieldTypeSize(field.m_nFieldType);
	if (bytes != field.m_nSizeInBytes)
		Warning("WARNING! Field %s is using the wrong FIELD_ type!\nFix this or you'll see a crash.\n",
				field.m_pszFieldName ? field.m_pszFieldName : "");
	// The size computed from the type is returned even after a mismatch warning, not the entry's
	// own.
	return bytes;
}
