// CSave: writes objects described by data descriptions into a save-data record
// as runs of typed field records, each a 16-bit size and a 16-bit name token
// followed by the data (little-endian). Times, ticks and positions are stored
// relative to the record's base time and landmark.
#pragma once

#include "game_shared/saverestore/entitytableindex.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/saverestorebuffer.h"
#include "interfaces/iqfilesystem.h"

class CSave : public ISave, public CSaveRestoreBuffer
{
public:
	explicit CSave(CSaveGameData *pData) : CSaveRestoreBuffer(pData) {}
	~CSave() override;

	void StartLogging(const char *pszFileName) override;
	void EndLogging() override;

	int GetWritePos() const override;
	void SetWritePos(int position) override;

	int WriteAll(const void *pObject, const datadescmap_t *pMap) override;
	int WriteFields(const char *pszName, const void *pObject, const datadescmap_t *pRootMap,
					const fielddesc_t *pFields, int fieldCount) override;

	void StartBlock() override;
	void StartBlock(const char *pszBlockName) override;
	void EndBlock() override;

	void WriteShort(const char *pszName, const short *pValues, int count = 1) override;
	void WriteShort(const short *pValues, int count = 1) override;
	void WriteInt(const char *pszName, const int *pValues, int count = 1) override;
	void WriteInt(const int *pValues, int count = 1) override;
	void WriteBool(const char *pszName, const bool *pValues, int count = 1) override;
	void WriteBool(const bool *pValues, int count = 1) override;
	void WriteFloat(const char *pszName, const float *pValues, int count = 1) override;
	void WriteFloat(const float *pValues, int count = 1) override;
	void WriteData(const char *pszName, int size, const void *pData) override;
	void WriteData(const void *pData, int size) override;
	void WriteString(const char *pszName, const string_t *pStrings, int count) override;
	void WriteString(const char *pszName, const char *pszText) override;
	void WriteString(const string_t *pStrings, int count) override;
	void WriteString(const char *pszText) override;
	void WriteVector(const char *pszName, const Vector *pValues, int count) override;
	void WriteVector(const char *pszName, const Vector &value) override;
	void WriteVector(const Vector *pValues, int count) override;
	void WriteVector(const Vector &value) override;
	void WriteQuaternion(const char *pszName, const Quaternion *pValues, int count) override;
	void WriteQuaternion(const char *pszName, const Quaternion &value) override;
	void WriteQuaternion(const Quaternion *pValues, int count) override;
	void WriteQuaternion(const Quaternion &value) override;
	void WriteTime(const float *pValues, int count = 1) override;
	void WriteTime(const char *pszName, const float *pValues, int count = 1) override;
	void WriteTick(const int *pValues, int count = 1) override;
	void WriteTick(const char *pszName, const int *pValues, int count = 1) override;
	void WritePositionVector(const Vector *pValues, int count) override;
	void WritePositionVector(const Vector &value) override;
	void WritePositionVector(const char *pszName, const Vector *pValues, int count) override;
	void WritePositionVector(const char *pszName, const Vector &value) override;
	void WriteFunction(const datadescmap_t *pMap, const char *pszName, const inputfunc_t *pFunction,
					   int count) override;
	void WriteEntityPtr(CBaseEntity *const *ppEntities, int count = 1) override;
	void WriteEntityPtr(const char *pszName, CBaseEntity *const *ppEntities, int count = 1) override;
	void WriteEdictPtr(entityslot_t *const *ppEdicts, int count = 1) override;
	void WriteEdictPtr(const char *pszName, entityslot_t *const *ppEdicts, int count = 1) override;
	void WriteEHandle(const EHANDLE *pHandles, int count = 1) override;
	void WriteEHandle(const char *pszName, const EHANDLE *pHandles, int count = 1) override;

	CSaveGameInfo *GetGameSaveInfo() override { return m_pGameInfo; }

	void WriteHeader(const char *pszName, int size);
	// Writes one entry; false for a type that has no encoding.
	bool WriteField(const char *pszName, const void *pData, const datadescmap_t *pRootMap,
					const fielddesc_t *pField);
	bool ShouldSaveField(const void *pData, const fielddesc_t *pField);
	// The entity-table id of the entity; -1 for null or an entity not in the table.
	int EntityIndex(const CBaseEntity *pEntity) const;
	// ORs bits into the flags of an existing table row and answers its flags;
	// 0, changing nothing, without a table or for an index outside it.
	int EntityFlagsSet(int entityIndex, int flags);

private:
	int WriteMapChain(const void *pObject, const datadescmap_t *pMap, const datadescmap_t *pLeafMap);
	// Copies bytes to the position; on overflow stores nothing and pins the
	// position to the end.
	void BufferData(const void *pData, int size);
	void BufferString(const char *pszText);
	// Reports a record or block too large for its size and fails the save.
	void RefuseRecordSize(const char *pszName, int size);
	void WriteEntityIndices(const char *pszName, const int *pIndices, int count);
	void WriteMatrix4x4Worldspace(const char *pszName, const Matrix4x4 *pValues, int count);
	void WriteMatrix3x4Worldspace(const char *pszName, const Matrix3x4 *pValues, int count);

	mutable CEntityTableIndex m_EntityRows;
	FileHandle_t m_hLogFile = FILESYSTEM_INVALID_HANDLE;
};
