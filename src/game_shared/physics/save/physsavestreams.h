// The physics library's byte streams over the game's save data: a writer that
// appends raw bytes where the save stands, and a reader bounded by the block
// that holds one saved thing.
#pragma once

#include "interfaces/iqphysicssave.h"

class ISave;
class IRestore;

class CPhysSaveWriter final : public IPhysicsSaveWriter
{
public:
	explicit CPhysSaveWriter(ISave *pSave) : m_pSave(pSave) {}
	void WriteBytes(const void *pData, int size) override;

private:
	ISave *m_pSave;
};

class CPhysRestoreReader final : public IPhysicsSaveReader
{
public:
	// Reads at most blockSize bytes from where the restore stands now.
	CPhysRestoreReader(IRestore *pRestore, int blockSize);
	int ReadBytes(void *pData, int size) override;

private:
	IRestore *m_pRestore;
	int m_nStart;
	int m_nSize;
};
