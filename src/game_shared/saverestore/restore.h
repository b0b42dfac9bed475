// CRestore: reads back what CSave wrote, into objects described by data
// descriptions. Save data comes from outside: every read is bounded by the
// buffer and by the record being read; a restore that runs out of data or meets
// a record of another class reports it and answers failure.
#pragma once

#include "game_shared/saverestore/entitytableindex.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestorebuffer.h"

class CRestore : public IRestore, public CSaveRestoreBuffer
{
public:
	explicit CRestore(CSaveGameData *pData) : CSaveRestoreBuffer(pData) {}
	~CRestore() override = default;

	int GetReadPos() const override;
	void SetReadPos(int position) override;

	int ReadAll(void *pObject, const datadescmap_t *pMap) override;
	int ReadFields(const char *pszName, void *pObject, const datadescmap_t *pRootMap, const fielddesc_t *pFields,
				   int fieldCount) override;
	void EmptyFields(void *pObject, const fielddesc_t *pFields, int fieldCount) override;

	void StartBlock() override;
	void StartBlock(char szBlockName[]) override;
	void StartBlock(SaveFieldHeader_t *pHeader) override;
	void EndBlock() override;

	void ReadHeader(SaveFieldHeader_t *pHeader) override;
	int SkipHeader() override;
	const char *StringFromHeaderToken(int token) override;

	int ReadShort(short *pValues, int count = 1, int nBytesAvailable = 0) override;
	short ReadShort() override;
	int ReadInt() override;
	int ReadInt(int *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadBool(bool *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadFloat(float *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadData(void *pData, int size, int nBytesAvailable) override;
	int ReadString(string_t *pStrings, int count = 1, int nBytesAvailable = 0) override;
	int ReadString(char *pszDest, int nSizeDest, int nBytesAvailable = 0) override;
	int ReadVector(Vector *pValues, int count = 1, int nBytesAvailable = 0) override;
	void ReadVector(Vector &value) override;
	int ReadQuaternion(Quaternion *pValues, int count = 1, int nBytesAvailable = 0) override;
	void ReadQuaternion(Quaternion &value) override;
	int ReadTime(float *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadTick(int *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadPositionVector(Vector *pValues, int count = 1, int nBytesAvailable = 0) override;
	void ReadPositionVector(Vector &value) override;
	int ReadFunction(const datadescmap_t *pMap, inputfunc_t *pFunction, int count = 1,
					 int nBytesAvailable = 0) override;
	int ReadEntityPtr(CBaseEntity **ppEntities, int count = 1, int nBytesAvailable = 0) override;
	int ReadEdictPtr(entityslot_t **ppEdicts, int count = 1, int nBytesAvailable = 0) override;
	int ReadEHandle(EHANDLE *pHandles, int count = 1, int nBytesAvailable = 0) override;
	int ReadVMatrix(Matrix4x4 *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadVMatrixWorldspace(Matrix4x4 *pValues, int count = 1, int nBytesAvailable = 0) override;
	int ReadMatrix3x4Worldspace(Matrix3x4 *pValues, int count = 1, int nBytesAvailable = 0) override;

	bool GetPrecacheMode() const override { return m_bPrecache; }
	CSaveGameInfo *GetGameSaveInfo() override { return m_pGameInfo; }
	int GetBlockBytesLeft() const override;

	// Reads one entry from a record of the given size.
	void ReadField(void *pDest, const datadescmap_t *pRootMap, const fielddesc_t *pField, int nBytesAvailable);
	bool ShouldReadField(const fielddesc_t *pField) const;
	// The entry named (ignoring case), searched from the cursor on and wrapping
	// around; the cursor is left just past it, or at 0 after a miss.
	const fielddesc_t *FindField(const char *pszName, const fielddesc_t *pFields, int fieldCount, int *pCursor) const;
	// In global mode entries flagged global are neither emptied nor read.
	void SetGlobalMode(bool bGlobal) { m_nGlobalMode = bGlobal ? 1 : 0; }
	// The entity of the table row with the id; null for none.
	CBaseEntity *EntityFromIndex(int entityIndex);
	// False once a read found the data cut short.
	bool IsValid() const { return !m_bUnderflow; }

private:
	int ReadMapChain(void *pObject, const datadescmap_t *pMap, const datadescmap_t *pLeafMap);
	// Copies bytes from the position (a null destination skips them). At the end
	// of the buffer nothing is read; asking for more than remains reports an
	// underflow and moves to the end. False when nothing was read.
	bool BufferReadBytes(void *pOutput, int size);
	// Reads elements of one size: as many as the count asks for, or fewer when
	// the record holds fewer, passing over what the count does not take.
	int ReadSimple(void *pOutput, int count, int elementSize, int nBytesAvailable);
	// The record's bytes as the string readers may see them: the next
	// nBytesAvailable bytes, or the rest of the buffer for 0; -1 when the
	// record runs past the buffer.
	int StringSpan(int nBytesAvailable);
	void ReportUnderflow();
	// A custom member's restore, with its record as the innermost block.
	void RestoreCustomField(void *pDest, const fielddesc_t *pField, int nBytesAvailable);
	// ReadFunction for a member: a function of another call form than the
	// member's is refused with a warning and leaves it null.
	int ReadFunctionFor(const datadescmap_t *pMap, inputfunc_t *pFunction, const fielddesc_t *pField,
						int nBytesAvailable);
	// Clears, with a warning, each restored handle of a typed handle member
	// whose entity is not of the member's class.
	void ClearUnfitHandles(EHANDLE *pHandles, const fielddesc_t *pField);

	CEntityTableIndex m_EntityRows;
	int m_nGlobalMode = 0;
	bool m_bPrecache = true;
	bool m_bUnderflow = false;
};
