// ISave and IRestore: the writer and reader of save-game data that entities,
// custom member operations and save blocks see. Counts are element counts; a
// named write puts a field record header before its data, a raw write does not.
// Readers take "bytes available", the size of the record being read (0: as many
// bytes as the count asks for), and answer the number of elements read.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/string_t.h"

class CSaveGameInfo;
class Vector;
class Quaternion;
class Matrix3x4;
class Matrix4x4;
struct entityslot_t;

// The 4-byte header of every field record: data size, then name token.
struct SaveFieldHeader_t
{
	// Counts only the data after the header of a field record, so the next record starts this many
	// bytes further on; 16 bits limit one record to 65535 bytes.
	unsigned short size;
	// Index into the save's token table, which StringFromHeaderToken turns back into a name.
	unsigned short token;
};

class ISave
{
public:
	virtual void StartLogging(const char *pszFileName) = 0;
	virtual void EndLogging() = 0;

	// WriteRowEntity subtracts two such positions to get an entity's size: from 100 to 340 gives
	// location 100 and size 240.
	virtual int GetWritePos() const = 0;
	virtual void SetWritePos(int position) = 0;

	virtual int WriteAll(const void *pObject, const datadescmap_t *pMap) = 0;
	// pRootMap describes the whole object, not just these fields. The reader looks function names
	// up in it, so a struct without function members, such as a table row, can pass null.
	virtual int WriteFields(const char *pszName, const void *pObject, const datadescmap_t *pRootMap,
							const fielddesc_t *pFields, int fieldCount) = 0;

	// The reader keeps a stack of block ends, so blocks may nest but starts and ends must pair up.
	virtual void StartBlock() = 0;
	virtual void StartBlock(const char *pszBlockName) = 0;
	virtual void EndBlock() = 0;

	virtual void WriteShort(const char *pszName, const short *pValues, int count = 1) = 0;
	virtual void WriteShort(const short *pValues, int count = 1) = 0;
	virtual void WriteInt(const char *pszName, const int *pValues, int count = 1) = 0;
	// Raw values carry neither name nor size: the reader must ask for the same type and count at
	// the same place.
	virtual void WriteInt(const int *pValues, int count = 1) = 0;
	virtual void WriteBool(const char *pszName, const bool *pValues, int count = 1) = 0;
	virtual void WriteBool(const bool *pValues, int count = 1) = 0;
	virtual void WriteFloat(const char *pszName, const float *pValues, int count = 1) = 0;
	virtual void WriteFloat(const float *pValues, int count = 1) = 0;
	// The size is in bytes. It comes before the data here, but after it in the raw overload.
	virtual void WriteData(const char *pszName, int size, const void *pData) = 0;
	virtual void WriteData(const void *pData, int size) = 0;
	virtual void WriteString(const char *pszName, const string_t *pStrings, int count) = 0;
	virtual void WriteString(const char *pszName, const char *pszText) = 0;
	virtual void WriteString(const string_t *pStrings, int count) = 0;
	virtual void WriteString(const char *pszText) = 0;
	virtual void WriteVector(const char *pszName, const Vector *pValues, int count) = 0;
	virtual void WriteVector(const char *pszName, const Vector &value) = 0;
	virtual void WriteVector(const Vector *pValues, int count) = 0;
	virtual void WriteVector(const Vector &value) = 0;
	virtual void WriteQuaternion(const char *pszName, const Quaternion *pValues, int count) = 0;
	virtual void WriteQuaternion(const char *pszName, const Quaternion &value) = 0;
	virtual void WriteQuaternion(const Quaternion *pValues, int count) = 0;
	virtual void WriteQuaternion(const Quaternion &value) = 0;
	// For points on the game clock. The reader adds its base time to them, which a value written
	// with WriteFloat would not get.
	virtual void WriteTime(const float *pValues, int count = 1) = 0;
	virtual void WriteTime(const char *pszName, const float *pValues, int count = 1) = 0;
	virtual void WriteTick(const int *pValues, int count = 1) = 0;
	virtual void WriteTick(const char *pszName, const int *pValues, int count = 1) = 0;
	// For points in the world, not directions or sizes: the reader adds the landmark offset to
	// each valid vector.
	virtual void WritePositionVector(const Vector *pValues, int count) = 0;
	virtual void WritePositionVector(const Vector &value) = 0;
	virtual void WritePositionVector(const char *pszName, const Vector *pValues, int count) = 0;
	virtual void WritePositionVector(const char *pszName, const Vector &value) = 0;
	// The reader expects a function's name and looks it up in the data map, because an address
	// means nothing in another run.
	virtual void WriteFunction(const datadescmap_t *pMap, const char *pszName, const inputfunc_t *pFunction,
							   int count) = 0;
	// The reader takes entity references as table ids and handles at most MAX_ENTITYARRAY of them
	// in one call.
	virtual void WriteEntityPtr(CBaseEntity *const *ppEntities, int count = 1) = 0;
	virtual void WriteEntityPtr(const char *pszName, CBaseEntity *const *ppEntities, int count = 1) = 0;
	virtual void WriteEdictPtr(entityslot_t *const *ppEdicts, int count = 1) = 0;
	virtual void WriteEdictPtr(const char *pszName, entityslot_t *const *ppEdicts, int count = 1) = 0;
	virtual void WriteEHandle(const EHANDLE *pHandles, int count = 1) = 0;
	virtual void WriteEHandle(const char *pszName, const EHANDLE *pHandles, int count = 1) = 0;

	// WriteRowEntity sets the current entity in this record before an entity's Save and clears it
	// afterwards.
	virtual CSaveGameInfo *GetGameSaveInfo() = 0;

protected:
	// Protected, so that code holding only the interface cannot delete the writer.
	virtual ~ISave() = default;
};

// The calls share one read position, so raw data must be read in the order in which it was
// written.
class IRestore
{
public:
	virtual int GetReadPos() const = 0;
	virtual void SetReadPos(int position) = 0;

	// Answers 1 when every map in the chain was read and 0 on failure, not a number of elements.
	virtual int ReadAll(void *pObject, const datadescmap_t *pMap) = 0;
	virtual int ReadFields(const char *pszName, void *pObject, const datadescmap_t *pRootMap,
						   const fielddesc_t *pFields, int fieldCount) = 0;
	virtual void EmptyFields(void *pObject, const fielddesc_t *pFields, int fieldCount) = 0;

	virtual void StartBlock() = 0;
	// Copies the block's name, at most 32 characters with the terminator.
	virtual void StartBlock(char szBlockName[]) = 0;
	// Hands the header to the caller, who can then see the block's size and resolve its token.
	virtual void StartBlock(SaveFieldHeader_t *pHeader) = 0;
	virtual void EndBlock() = 0;

	virtual void ReadHeader(SaveFieldHeader_t *pHeader) = 0;
	// Passes over a header and answers the size of the data behind it, which is still unread.
	virtual int SkipHeader() = 0;
	virtual const char *StringFromHeaderToken(int token) = 0;

	virtual int ReadShort(short *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	// A failed read cannot be told from a stored 0 here; the overload with a count reports how
	// many values arrived.
	virtual short ReadShort() = 0;
	virtual int ReadInt() = 0;
	virtual int ReadInt(int *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadBool(bool *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadFloat(float *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadData(void *pData, int size, int nBytesAvailable) = 0;
	virtual int ReadString(string_t *pStrings, int count = 1, int nBytesAvailable = 0) = 0;
	// Reads a single string into a buffer and answers 1 or 0. A string too long for the buffer is
	// cut and still answers 1.
	virtual int ReadString(char *pszDest, int nSizeDest, int nBytesAvailable = 0) = 0;
	virtual int ReadVector(Vector *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual void ReadVector(Vector &value) = 0;
	virtual int ReadQuaternion(Quaternion *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual void ReadQuaternion(Quaternion &value) = 0;
	virtual int ReadTime(float *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadTick(int *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadPositionVector(Vector *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual void ReadPositionVector(Vector &value) = 0;
	// CRestore reads one function whatever the count.
	virtual int ReadFunction(const datadescmap_t *pMap, inputfunc_t *pFunction, int count = 1,
							 int nBytesAvailable = 0) = 0;
	// Requested elements that could not be read or resolved become null, up to the MAX_ENTITYARRAY
	// limit.
	virtual int ReadEntityPtr(CBaseEntity **ppEntities, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadEdictPtr(entityslot_t **ppEdicts, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadEHandle(EHANDLE *pHandles, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadVMatrix(Matrix4x4 *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadVMatrixWorldspace(Matrix4x4 *pValues, int count = 1, int nBytesAvailable = 0) = 0;
	virtual int ReadMatrix3x4Worldspace(Matrix3x4 *pValues, int count = 1, int nBytesAvailable = 0) = 0;

	virtual bool GetPrecacheMode() const = 0;
	virtual CSaveGameInfo *GetGameSaveInfo() = 0;

	// The bytes from the read position to the end of the innermost block being
	// read (the record of a custom member counts as one), or to the end of the
	// data outside any block; negative once a read went past that end.
	virtual int GetBlockBytesLeft() const = 0;

protected:
	virtual ~IRestore() = default;
};
