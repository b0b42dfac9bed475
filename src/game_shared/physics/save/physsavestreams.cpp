/*
 * Passes the physics library's raw bytes to and from the game's save data, keeping reads within
 * one block.
 */
#include "game_shared/physics/save/physsavestreams.h"

#include "game_shared/saverestore/isaverestore.h"

#include <algorithm>

void CPhysSaveWriter::WriteBytes(const void *pData, int size)
{
	if (pData && size > 0)
		m_pSave->WriteData(pData, size);
}

CPhysRestoreReader::CPhysRestoreReader(IRestore *pRestore, int blockSize)
	: m_pRestore(pRestore), m_nStart(pRestore->GetReadPos()), m_nSize(std::max(blockSize, 0))
{
}

int CPhysRestoreReader::ReadBytes(void *pData, int size)
{
	const int consumed = m_pRestore->GetReadPos() - m_nStart;
	// With 90 bytes of a 100-byte block consumed, a request for 20 is cut to 10.
	const int wanted = std::min(size, m_nSize - consumed);
	if (!pData || wanted <= 0 || consumed < 0)
		return 0;
	return m_pRestore->ReadData(pData, wanted, wanted);
}
