/*
 * Runs each phase of a save or restore over the registered handlers and keeps the table that lets
 * a load find each block again. PreSave makes one row per handler, Save fills in the body offsets
 * and WriteSaveHeaders the header offsets, pairing rows with handlers by index, so the handler
 * list must not change in between. Save comes before WriteSaveHeaders, which stores the body size.
 * On load, ReadRestoreHeaders reads the table that Restore then searches by name, so registration
 * order may differ from the save's.
 */
#include "game_shared/saverestore/saverestoreblockset.h"

#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstring>

DATADESC_BEGIN_ROOT(SaveRestoreBlockHeader_t)
	DATADESC_ARRAY(szName, FIELD_CHARACTER, 32),
	DATADESC_MEMBER(locHeader, FIELD_INTEGER),
	DATADESC_MEMBER(locBody, FIELD_INTEGER),
DATADESC_END(SaveRestoreBlockHeader_t)

namespace
{
using BlockHeaders_t = CUtlVector<SaveRestoreBlockHeader_t>;

// Writes or reads the header table in the list format.
SaveCustomFieldInfo_t HeaderTableInfo(BlockHeaders_t &headers)
{
	// Static because the returned info keeps a pointer to this entry after the function ends.
	static const fielddesc_t s_Entry = DataDescCustom("m_BlockHeaders", 0, FIELDFLAG_SAVE, nullptr,
													  GetUtlVectorDataOps<BlockHeaders_t, FIELD_EMBEDDED>());
	return SaveCustomFieldInfo_t{&headers, &headers, &s_Entry};
}

ISaveRestoreOps *HeaderTableOps()
{
	return GetUtlVectorDataOps<BlockHeaders_t, FIELD_EMBEDDED>();
}

// Moves to base + offset; offsets come from the save, so a sum outside the
// positions a buffer can have leaves the position alone.
void SeekRelative(IRestore *pRestore, int base, int offset)
{
	// Summed in 64 bits, since two ints can overflow: 2147483000 + 1000 gives 2147484000, which
	// exceeds INT_MAX and is rejected.
	const long long position = static_cast<long long>(base) + offset;
	if (position >= 0 && position <= INT_MAX)
		pRestore->SetReadPos(static_cast<int>(position));
}
} // namespace

CSaveRestoreBlockSet &GameSaveRestoreBlockSet()
{
	// Built on the first call, so code running during static initialization can register handlers
	// here while the global pointer below may still be null.
	static CSaveRestoreBlockSet s_GameBlockSet("Game");
	return s_GameBlockSet;
}

ISaveRestoreBlockSet *g_pGameSaveRestoreBlockSet = &GameSaveRestoreBlockSet();

CSaveRestoreBlockSet::CSaveRestoreBlockSet(const char *pszName)
{
	Q_strncpy(m_Name, pszName, sizeof(m_Name));
}

int CSaveRestoreBlockSet::FindHeader(ISaveRestoreBlockHandler *pHandler) const
{
	const char *pszName = pHandler->GetBlockName();
	for (int i = 0; i < m_BlockHeaders.Count(); ++i)
	{
		// A loaded name may lack its terminator; it is never read past its array.
		const char *pszSaved = m_BlockHeaders[i].szName;
		// A length of 32 means no terminator was found, and that row is skipped; otherwise the
		// first row with the name wins, so block names have to be unique.
		const size_t length = strnlen(pszSaved, sizeof(m_BlockHeaders[i].szName));
		if (length < sizeof(m_BlockHeaders[i].szName) && strcmp(pszSaved, pszName) == 0)
			return i;
	}
	return -1;
}

void CSaveRestoreBlockSet::PreSave(CSaveGameData *pSaveData)
{
	m_BlockHeaders.RemoveAll();
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
	{
		const int index = m_BlockHeaders.AddToTail();
		Q_strncpy(m_BlockHeaders[index].szName, pHandler->GetBlockName(), sizeof(m_BlockHeaders[index].szName));
	}
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
		pHandler->PreSave(pSaveData);
}

void CSaveRestoreBlockSet::Save(ISave *pSave)
{
	const int start = pSave->GetWritePos();
	for (int i = 0; i < m_Handlers.Count(); ++i)
	{
		// With start at 1000 and this handler beginning at 1240, locBody is 240; a load whose body
		// part starts at 5000 seeks to 5240.
		if (i < m_BlockHeaders.Count())
			m_BlockHeaders[i].locBody = pSave->GetWritePos() - start;
		m_Handlers[i]->Save(pSave);
	}
	m_nBodySize = pSave->GetWritePos() - start;
}

void CSaveRestoreBlockSet::WriteSaveHeaders(ISave *pSave)
{
	const int start = pSave->GetWritePos();
	// Placeholders of at least the real table's size, overwritten below.
	const int placeholder = -1;
	pSave->WriteInt(&placeholder, 1);
	pSave->WriteInt(&placeholder, 1);
	BlockHeaders_t placeholders;
	for (int i = 0; i < m_BlockHeaders.Count(); ++i)
	{
		const int index = placeholders.AddToTail();
		memset(placeholders[index].szName, 0xFF, sizeof(placeholders[index].szName));
		placeholders[index].locHeader = -1;
		placeholders[index].locBody = -1;
	}
	HeaderTableOps()->Save(HeaderTableInfo(placeholders), pSave);

	for (int i = 0; i < m_Handlers.Count(); ++i)
	{
		if (i < m_BlockHeaders.Count())
			m_BlockHeaders[i].locHeader = pSave->GetWritePos() - start;
		m_Handlers[i]->WriteSaveHeaders(pSave);
	}
	m_nHeaderSize = pSave->GetWritePos() - start;
	const int end = pSave->GetWritePos();

	// Goes back to fill in the sizes and offsets, known only now that the handlers have written,
	// then returns to the end so that later writes do not land on their data.
	pSave->SetWritePos(start);
	pSave->WriteInt(&m_nHeaderSize, 1);
	pSave->WriteInt(&m_nBodySize, 1);
	HeaderTableOps()->Save(HeaderTableInfo(m_BlockHeaders), pSave);
	pSave->SetWritePos(end);
}

void CSaveRestoreBlockSet::PostSave()
{
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
		pHandler->PostSave();
	m_BlockHeaders.RemoveAll();
}

void CSaveRestoreBlockSet::PreRestore()
{
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
		pHandler->PreRestore();
}

void CSaveRestoreBlockSet::ReadRestoreHeaders(IRestore *pRestore)
{
	// Taken before the two sizes are read, because WriteSaveHeaders measures locHeader from that
	// same point.
	const int start = pRestore->GetReadPos();
	m_nHeaderSize = pRestore->ReadInt();
	m_nBodySize = pRestore->ReadInt();
	// The list operations clear old rows first; a refused table leaves none, so no handler is
	// called.
	HeaderTableOps()->Restore(HeaderTableInfo(m_BlockHeaders), pRestore);
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
	{
		const int index = FindHeader(pHandler);
		if (index < 0)
			continue;
		SeekRelative(pRestore, start, m_BlockHeaders[index].locHeader);
		pHandler->ReadRestoreHeaders(pRestore);
	}
	// Ends the header part at its stored size, however much the handlers read or skipped.
	SeekRelative(pRestore, start, m_nHeaderSize);
}

void CSaveRestoreBlockSet::Restore(IRestore *pRestore, bool bCreatePlayers)
{
	const int start = pRestore->GetReadPos();
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
		CallBlockHandlerRestore(pHandler, start, pRestore, bCreatePlayers);
	SeekRelative(pRestore, start, m_nBodySize);
}

void CSaveRestoreBlockSet::CallBlockHandlerRestore(ISaveRestoreBlockHandler *pHandler, int baseFilePos,
												   IRestore *pRestore, bool bCreatePlayers)
{
	const int index = FindHeader(pHandler);
	if (index < 0)
		return;
	SeekRelative(pRestore, baseFilePos, m_BlockHeaders[index].locBody);
	pHandler->Restore(pRestore, bCreatePlayers);
}

void CSaveRestoreBlockSet::PostRestore()
{
	for (ISaveRestoreBlockHandler *pHandler : m_Handlers)
		pHandler->PostRestore();
	m_BlockHeaders.RemoveAll();
}

// Duplicates are not filtered: a handler added twice takes part twice in each phase until one
// registration is removed.
void CSaveRestoreBlockSet::AddBlockHandler(ISaveRestoreBlockHandler *pHandler)
{
	m_Handlers.AddToTail(pHandler);
}

void CSaveRestoreBlockSet::RemoveBlockHandler(ISaveRestoreBlockHandler *pHandler)
{
	m_Handlers.FindAndRemove(pHandler);
}
