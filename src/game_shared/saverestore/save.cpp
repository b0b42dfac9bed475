/*
 * Walks an object's data description and copies the entries worth keeping into a fixed-size buffer
 * as records. WriteAll follows the class chain, WriteFields writes one class's run of records, and
 * WriteField picks the encoding by field type. The named Write methods put a header in front of
 * the data, the unnamed ones write the data alone, and both end up in BufferData, which moves the
 * shared position. Blocks nest through a stack of start positions, so each StartBlock needs its
 * EndBlock. An overflow does not stop the walk: it marks the save as failed and the remaining
 * calls run on without storing data.
 */
#include "game_shared/saverestore/save.h"

#include "game_shared/saverestore/savedfieldconversion.h"
#include "game_shared/saverestore/savelibraryhooks.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/text/interval.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#endif

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>

// Numbers are copied from memory as they are, so the host's byte order becomes the byte order of
// the save: a size of 26 must land as the bytes 1A 00.
static_assert(std::endian::native == std::endian::little, "saves are written little-endian");

namespace
{
// Tests bytes, not values: -0.0f has its sign bit set and so counts as non-zero. A size of 0
// answers false.
bool HasNonZeroByte(const void *pData, int size)
{
	const auto *pBytes = static_cast<const unsigned char *>(pData);
	return std::any_of(pBytes, pBytes + size, [](unsigned char b) { return b != 0; });
}

int TextBytes(const char *pszText)
{
	// The terminator is counted, so "abc" takes 4 bytes and "" takes 1. That is what keeps several
	// strings in one record apart.
	return static_cast<int>(strlen(pszText)) + 1;
}
} // namespace

CSave::~CSave()
{
	EndLogging();
}

void CSave::StartLogging(const char *pszFileName)
{
	// Closes a log that is still open; its handle would be lost once m_hLogFile is overwritten.
	EndLogging();
	if (g_pFileSystem)
		m_hLogFile = g_pFileSystem->Open(pszFileName, "w");
}

void CSave::EndLogging()
{
	if (m_hLogFile != FILESYSTEM_INVALID_HANDLE)
		g_pFileSystem->Close(m_hLogFile);
	// Resetting the handle lets EndLogging run again, as the destructor does after an explicit
	// call, without closing the same file twice.
	m_hLogFile = FILESYSTEM_INVALID_HANDLE;
}

int CSave::GetWritePos() const
{
	return Position();
}

void CSave::SetWritePos(int position)
{
	// A position outside the buffer, or exactly at its end, is ignored and the current one stays.
	if (position >= 0 && position < m_pData->m_nBufferSize)
		MoveTo(position);
}

void CSave::BufferData(const void *pData, int size)
{
	if (!m_pData || size <= 0)
		return;
	// A write is stored whole or not at all. With 10 bytes left, a 12-byte vector is refused, and
	// moving to the end keeps a later 4-byte int from slipping into the gap and being read as part
	// of the wrong record.
	if (size > BytesRemaining())
	{
		Warning("Save/Restore overflow!\n");
		FailWrite();
		MoveToEnd();
		return;
	}
	memcpy(Cursor(), pData, static_cast<size_t>(size));
	MoveTo(Position() + size);
}

void CSave::BufferString(const char *pszText)
{
	BufferData(pszText, TextBytes(pszText));
}

void CSave::WriteHeader(const char *pszName, int size)
{
	if (!m_pData)
		return;
	const unsigned short token = TokenHash(pszName);
	// The size counts the data only, not the 4 header bytes. It is stored unsigned, so 40000 still
	// fits in the 16 bits although it is beyond a signed short; this first check only warns, while
	// the next one fails the save.
	if (size > 0x7FFF || size < 0)
		Warning("CSave::WriteHeader() size parameter exceeds 'short'!\n");
	if (size > SAVE_MAX_RECORD_BYTES || size < 0)
		RefuseRecordSize(pszName, size);
	// A refused size is cut to its low 16 bits here, but the header is still written so that the
	// callers' sequence of writes stays the same; the save has already been marked as failed.
	const auto size16 = static_cast<unsigned short>(size);
	BufferData(&size16, sizeof(size16));
	BufferData(&token, sizeof(token));
}

int CSave::WriteAll(const void *pObject, const datadescmap_t *pMap)
{
	// The map is passed twice: once as the class being written, which changes along the chain, and
	// once as the leaf, which stays fixed.
	return WriteMapChain(pObject, pMap, pMap);
}

int CSave::WriteMapChain(const void *pObject, const datadescmap_t *pMap, const datadescmap_t *pLeafMap)
{
	if (!pMap)
		return 1;
	// Recursing before writing puts the base class's records first, so a chain of base A and
	// derived B is stored as A's run, then B's run.
	WriteMapChain(pObject, pMap->m_pBaseMap, pLeafMap);
	// The leaf map goes along as the root so that a function pointer held by a base class entry is
	// looked up from the object's most derived description.
	return WriteFields(pMap->m_pszClassName, pObject, pLeafMap, pMap->m_pEntries, pMap->m_nEntries);
}

void CSave::RefuseRecordSize(const char *pszName, int size)
{
	Warning("Save failed: %s holds %d bytes, more than a record's 16-bit size\n", pszName ? pszName : "", size);
	FailWrite();
}

int CSave::WriteFields(const char *pszName, const void *pObject, const datadescmap_t *pRootMap,
					   const fielddesc_t *pFields, int fieldCount)
{
	if (!m_pData)
		return 0;
	// The count covers exactly the records written: it is set once they are.
	const auto *pBase = static_cast<const char *>(pObject);
	int nWritten = 0;
	// The run opens with a record named after the class that holds a placeholder count of 0,
	// because the number of entries worth saving is not known yet.
	WriteInt(pszName, &nWritten, 1);
	// WriteInt leaves the position just past the count, so its value lies 4 bytes back. After an
	// overflow that would point at unrelated bytes at the end of the buffer, hence the success
	// flag taken before any entry is written.
	const int countPos = Position() - static_cast<int>(sizeof(int));
	const bool bCountWritten = WriteSucceeded();
	for (int i = 0; i < fieldCount; ++i)
	{
		const fielddesc_t &field = pFields[i];
		// Both conditions must hold for an entry to count: it has something to save, and
		// WriteField really produced a record. Of 5 entries with 2 empty and 1 unnamed function,
		// the count becomes 2.
		if (ShouldSaveField(pBase + field.m_nOffset, &field) &&
			WriteField(field.m_pszFieldName, pBase + field.m_nOffset, pRootMap, &field))
			++nWritten;
	}
	if (bCountWritten)
		memcpy(m_pData->m_pBaseData + countPos, &nWritten, sizeof(nWritten));
	// 1 means only that there was save data to write to. An overflow or an oversized record is
	// reported through the failed state, not through this result.
	return 1;
}

bool CSave::ShouldSaveField(const void *pData, const fielddesc_t *pField)
{
	if (!(pField->m_nFlags & FIELDFLAG_SAVE))
		return false;
	switch (pField->m_nFieldType)
	{
	case FIELD_EMBEDDED:
	{
		// An embedded object held by pointer is judged by the pointer alone, not by its contents,
		// and only a single one can be saved.
		if (pField->m_nFlags & FIELDFLAG_POINTER)
			return pField->m_nCount == 1 && *static_cast<void *const *>(pData) && pField->m_pEmbeddedMap;
		const datadescmap_t *pMap = pField->m_pEmbeddedMap;
		if (!pMap)
			return false;
		// One entry worth saving in one element is enough to write the whole array. The check
		// recurses, so embedded members inside the element are judged by the same rules.
		for (int i = 0; i < pField->m_nCount; ++i)
		{
			const auto *pElement = static_cast<const char *>(EmbeddedElement(pData, *pField, i));
			for (int j = 0; j < pMap->m_nEntries; ++j)
			{
				const fielddesc_t &entry = pMap->m_pEntries[j];
				if (ShouldSaveField(pElement + entry.m_nOffset, &entry))
					return true;
			}
		}
		return false;
	}
	case FIELD_CUSTOM:
	{
		if (!pField->m_pSaveRestoreOps)
			return false;
		// The callers pass the member's address, so subtracting the entry's offset gives back the
		// start of the object that holds it. The ops take non-const pointers, hence the casts.
		const SaveCustomFieldInfo_t info{const_cast<void *>(pData),
										 const_cast<char *>(static_cast<const char *>(pData)) - pField->m_nOffset,
										 pField};
		return !pField->m_pSaveRestoreOps->IsEmpty(info);
	}
	case FIELD_EHANDLE:
	{
		CheckedFieldBytes(*pField);
		const auto *pHandles = static_cast<const CEntityHandleBase *>(pData);
		// Handles are judged by IsValid instead of the byte test below, and one valid handle keeps
		// the whole array.
		return std::any_of(pHandles, pHandles + pField->m_nCount, [](const CEntityHandleBase &h) { return h.IsValid(); });
	}
	default:
		// An entry whose bytes are all zero gets no record, which keeps untouched members out of
		// the save.
		return HasNonZeroByte(pData, CheckedFieldBytes(*pField));
	}
}

bool CSave::WriteField(const char *pszName, const void *pData, const datadescmap_t *pRootMap,
					   const fielddesc_t *pField)
{
	const int count = pField->m_nCount;
	switch (pField->m_nFieldType)
	{
	case FIELD_FLOAT:
		WriteFloat(pszName, static_cast<const float *>(pData), count);
		return true;
	case FIELD_TIME:
		WriteTime(pszName, static_cast<const float *>(pData), count);
		return true;
	case FIELD_TICK:
		WriteTick(pszName, static_cast<const int *>(pData), count);
		return true;
	case FIELD_MODELINDEX:
	case FIELD_MATERIALINDEX:
	{
		// The index is stored as the name it stands for, in the form of a string record. Only the
		// first element is written, whatever the entry's count.
		const char *pszText = SavedIndexName(pField->m_nFieldType, *static_cast<const int *>(pData));
		const string_t text = POOLED_STRING(pszText && *pszText ? pszText : nullptr);
		WriteString(pszName, &text, 1);
		return true;
	}
	case FIELD_STRING:
	case FIELD_MODELNAME:
	case FIELD_SOUNDNAME:
		WriteString(pszName, static_cast<const string_t *>(pData), count);
		return true;
	case FIELD_VECTOR:
		WriteVector(pszName, static_cast<const Vector *>(pData), count);
		return true;
	case FIELD_POSITION_VECTOR:
		WritePositionVector(pszName, static_cast<const Vector *>(pData), count);
		return true;
	case FIELD_QUATERNION:
		WriteQuaternion(pszName, static_cast<const Quaternion *>(pData), count);
		return true;
	case FIELD_INTEGER:
	case FIELD_COLOR32:
		WriteInt(pszName, static_cast<const int *>(pData), count);
		return true;
	case FIELD_BOOLEAN:
		WriteBool(pszName, static_cast<const bool *>(pData), count);
		return true;
	case FIELD_SHORT:
		WriteShort(pszName, static_cast<const short *>(pData), count);
		return true;
	case FIELD_CHARACTER:
		// The array is stored at its full declared length, with no regard to a terminator inside
		// it.
		WriteData(pszName, count, pData);
		return true;
	case FIELD_CLASSPTR:
		WriteEntityPtr(pszName, static_cast<CBaseEntity *const *>(pData), count);
		return true;
	case FIELD_EHANDLE:
		WriteEHandle(pszName, static_cast<const EHANDLE *>(pData), count);
		return true;
	case FIELD_EDICT:
		WriteEdictPtr(pszName, static_cast<entityslot_t *const *>(pData), count);
		return true;
	case FIELD_FUNCTION:
		// A function with no name in the description writes no record.
		if (!FindFunctionName(pRootMap, *static_cast<const inputfunc_t *>(pData)))
		{
			// Answering false keeps the entry out of the count in WriteFields, which must match
			// the records that follow it.
			Warning("Invalid function pointer in entity!\n");
			return false;
		}
		WriteFunction(pRootMap, pszName, static_cast<const inputfunc_t *>(pData), count);
		return true;
	case FIELD_VMATRIX:
		WriteData(pszName, count * static_cast<int>(sizeof(Matrix4x4)), pData);
		return true;
	case FIELD_VMATRIX_WORLDSPACE:
		WriteMatrix4x4Worldspace(pszName, static_cast<const Matrix4x4 *>(pData), count);
		return true;
	case FIELD_MATRIX3X4_WORLDSPACE:
		WriteMatrix3x4Worldspace(pszName, static_cast<const Matrix3x4 *>(pData), count);
		return true;
	case FIELD_INTERVAL:
		WriteData(pszName, count * static_cast<int>(sizeof(FloatInterval)), pData);
		return true;
	case FIELD_EMBEDDED:
		// The elements share one block, each as a complete class chain with the embedded map as
		// its own root. Empty elements are written too, so an element's place in the block gives
		// its array index.
		StartBlock(pszName);
		for (int i = 0; i < count; ++i)
			WriteAll(EmbeddedElement(pData, *pField, i), pField->m_pEmbeddedMap);
		EndBlock();
		return true;
	case FIELD_CUSTOM:
	{
		// The block measures whatever the ops write, so they need not announce a size beforehand.
		StartBlock(pszName);
		const SaveCustomFieldInfo_t info{const_cast<void *>(pData),
										 const_cast<char *>(static_cast<const char *>(pData)) - pField->m_nOffset,
										 pField};
		pField->m_pSaveRestoreOps->Save(info, this);
		EndBlock();
		return true;
	}
	default:
		Warning("Bad field type\n");
		return false;
	}
}

void CSave::StartBlock()
{
	StartBlock("");
}

void CSave::StartBlock(const char *pszBlockName)
{
	if (!m_pData)
		return;
	const int headerStart = Position();
	// The size is unknown until the block ends, so 0 holds its place.
	WriteHeader(pszBlockName, 0);
	// After an overflow there is no header whose size the block's end could set.
	const bool bWritten = Position() == headerStart + static_cast<int>(sizeof(SaveFieldHeader_t));
	// The entry is pushed even when the header did not fit; -1 keeps the stack in step, so an
	// inner EndBlock does not close the outer block.
	m_BlockEnds.push_back(bWritten ? Position() : -1);
}

void CSave::EndBlock()
{
	if (!m_pData || m_BlockEnds.empty())
		return;
	const int start = m_BlockEnds.back();
	m_BlockEnds.pop_back();
	if (start < 0)
		return;
	// The size runs from just past the header to the current position, nested blocks and their
	// headers included. A header at 100 gives a start of 104; ending at 130 stores 26 into the two
	// bytes at 100.
	const int size = Position() - start;
	if (size > 0x7FFF)
		Warning("CSave::WriteHeader() size parameter exceeds 'short'!\n");
	if (size > SAVE_MAX_RECORD_BYTES)
		RefuseRecordSize("block", size);
	const auto size16 = static_cast<unsigned short>(size);
	memcpy(m_pData->m_pBaseData + start - static_cast<int>(sizeof(SaveFieldHeader_t)), &size16, sizeof(size16));
}

void CSave::WriteShort(const char *pszName, const short *pValues, int count)
{
	WriteHeader(pszName, count * 2);
	WriteShort(pValues, count);
}

void CSave::WriteShort(const short *pValues, int count)
{
	BufferData(pValues, count * 2);
}

void CSave::WriteInt(const char *pszName, const int *pValues, int count)
{
	WriteHeader(pszName, count * 4);
	WriteInt(pValues, count);
}

void CSave::WriteInt(const int *pValues, int count)
{
	BufferData(pValues, count * 4);
}

void CSave::WriteBool(const char *pszName, const bool *pValues, int count)
{
	WriteHeader(pszName, count);
	WriteBool(pValues, count);
}

void CSave::WriteBool(const bool *pValues, int count)
{
	BufferData(pValues, count);
}

void CSave::WriteFloat(const char *pszName, const float *pValues, int count)
{
	WriteHeader(pszName, count * 4);
	WriteFloat(pValues, count);
}

void CSave::WriteFloat(const float *pValues, int count)
{
	BufferData(pValues, count * 4);
}

void CSave::WriteData(const char *pszName, int size, const void *pData)
{
	WriteHeader(pszName, size);
	WriteData(pData, size);
}

void CSave::WriteData(const void *pData, int size)
{
	BufferData(pData, size);
}

void CSave::WriteString(const char *pszName, const string_t *pStrings, int count)
{
	// The header precedes the text, so the lengths are added up first. The strings "ab" and ""
	// give 3 + 1 = 4 bytes, the same count that BufferString then writes.
	int size = 0;
	for (int i = 0; i < count; ++i)
		size += TextBytes(STRING(pStrings[i]));
	WriteHeader(pszName, size);
	WriteString(pStrings, count);
}

void CSave::WriteString(const char *pszName, const char *pszText)
{
	WriteHeader(pszName, TextBytes(pszText));
	WriteString(pszText);
}

void CSave::WriteString(const string_t *pStrings, int count)
{
	for (int i = 0; i < count; ++i)
		BufferString(STRING(pStrings[i]));
}

void CSave::WriteString(const char *pszText)
{
	BufferString(pszText);
}

void CSave::WriteVector(const char *pszName, const Vector *pValues, int count)
{
	WriteHeader(pszName, count * 12);
	WriteVector(pValues, count);
}

void CSave::WriteVector(const char *pszName, const Vector &value)
{
	WriteVector(pszName, &value, 1);
}

void CSave::WriteVector(const Vector *pValues, int count)
{
	BufferData(pValues, count * 12);
}

void CSave::WriteVector(const Vector &value)
{
	WriteVector(&value, 1);
}

void CSave::WriteQuaternion(const char *pszName, const Quaternion *pValues, int count)
{
	WriteHeader(pszName, count * 16);
	WriteQuaternion(pValues, count);
}

void CSave::WriteQuaternion(const char *pszName, const Quaternion &value)
{
	WriteQuaternion(pszName, &value, 1);
}

void CSave::WriteQuaternion(const Quaternion *pValues, int count)
{
	BufferData(pValues, count * 16);
}

void CSave::WriteQuaternion(const Quaternion &value)
{
	WriteQuaternion(&value, 1);
}

void CSave::WriteTime(const float *pValues, int count)
{
	const float flBase = m_pGameInfo ? m_pGameInfo->time : 0.0f;
	for (int i = 0; i < count; ++i)
	{
		float flStored = pValues[i];
		// Exact zero gets a marker of its own. Taken relative to a base time of 100 it would
		// become -100 and could no longer be told from a real time.
		if (flStored == 0.0f)
			flStored = std::bit_cast<float>(SAVE_ZERO_TIME_BITS);
		else if (flStored != -FLT_MAX && flStored != FLT_MAX)
		{
			// The two FLT_MAX extremes skip this step and keep their value. With a base of 100, a
			// time of 102.5 is stored as 2.5.
			flStored -= flBase;
			// A time within a thousandth of the base is stored as 0.001, so a real time never
			// turns into a stored zero: with a base of 100, both 100 and 99.9995 become 0.001.
			if (flStored < 0.001f && flStored > -0.001f)
				flStored = 0.001f;
		}
		BufferData(&flStored, 4);
	}
}

void CSave::WriteTime(const char *pszName, const float *pValues, int count)
{
	WriteHeader(pszName, count * 4);
	WriteTime(pValues, count);
}

void CSave::WriteTick(const int *pValues, int count)
{
	const double flBase = m_pGameInfo ? m_pGameInfo->time : 0.0;
	// Adding 0.5 rounds to the nearest tick; a product of 199.9999 would otherwise be cut to 199
	// instead of 200.
	const int nBaseTick = static_cast<int>(flBase * SAVE_TICKS_PER_SECOND + 0.5);
	for (int i = 0; i < count; ++i)
	{
		const int nStored = StoredTick(pValues[i], nBaseTick);
		BufferData(&nStored, 4);
	}
}

void CSave::WriteTick(const char *pszName, const int *pValues, int count)
{
	WriteHeader(pszName, count * 4);
	WriteTick(pValues, count);
}

void CSave::WritePositionVector(const Vector *pValues, int count)
{
	const Vector landmark = LandmarkOffset();
	for (int i = 0; i < count; ++i)
	{
		// An invalid vector is kept unshifted, since subtracting the landmark could make it look
		// like a real position. With a landmark of (100, 0, 0), the position (150, 20, 0) is
		// stored as (50, 20, 0).
		const Vector stored = IsInvalidVector(pValues[i]) ? pValues[i] : pValues[i] - landmark;
		BufferData(&stored, 12);
	}
}

void CSave::WritePositionVector(const Vector &value)
{
	WritePositionVector(&value, 1);
}

void CSave::WritePositionVector(const char *pszName, const Vector *pValues, int count)
{
	WriteHeader(pszName, count * 12);
	WritePositionVector(pValues, count);
}

void CSave::WritePositionVector(const char *pszName, const Vector &value)
{
	WritePositionVector(pszName, &value, 1);
}

void CSave::WriteMatrix4x4Worldspace(const char *pszName, const Matrix4x4 *pValues, int count)
{
	const Vector landmark = LandmarkOffset();
	WriteHeader(pszName, count * static_cast<int>(sizeof(Matrix4x4)));
	for (int i = 0; i < count; ++i)
	{
		// Works on a copy, as the object being saved must not move. Only the fourth column, the
		// translation, depends on the landmark; the rotation part is stored unchanged.
		Matrix4x4 stored = pValues[i];
		stored[0][3] -= landmark.x;
		stored[1][3] -= landmark.y;
		stored[2][3] -= landmark.z;
		BufferData(&stored, sizeof(stored));
	}
}

void CSave::WriteMatrix3x4Worldspace(const char *pszName, const Matrix3x4 *pValues, int count)
{
	const Vector landmark = LandmarkOffset();
	WriteHeader(pszName, count * static_cast<int>(sizeof(Matrix3x4)));
	for (int i = 0; i < count; ++i)
	{
		Matrix3x4 stored = pValues[i];
		stored[0][3] -= landmark.x;
		stored[1][3] -= landmark.y;
		stored[2][3] -= landmark.z;
		BufferData(&stored, sizeof(stored));
	}
}

void CSave::WriteFunction(const datadescmap_t *pMap, const char *pszName, const inputfunc_t *pFunction, int)
{
	// The function is stored by name, because its address need not be the same when the save is
	// loaded. Exactly one pointer is read, and the count parameter is ignored.
	const char *pszFunctionName = FindFunctionName(pMap, *pFunction);
	if (!pszFunctionName)
	{
		Warning("Invalid function pointer in entity!\n");
		return;
	}
	WriteString(pszName, pszFunctionName);
}

int CSave::EntityIndex(const CBaseEntity *pEntity) const
{
	if (!pEntity || !m_pGameInfo || !m_pGameInfo->m_pTable)
		return -1;
	const int row = m_EntityRows.RowOfEntity(m_pGameInfo->m_pTable, m_pGameInfo->m_nEntities, pEntity);
	// The result is the id stored in the row, not the row's own number.
	return row >= 0 ? m_pGameInfo->m_pTable[row].id : -1;
}

int CSave::EntityFlagsSet(int entityIndex, int flags)
{
	if (!m_pGameInfo || !m_pGameInfo->m_pTable || entityIndex < 0 || entityIndex >= m_pGameInfo->m_nEntities)
		return 0;
	// The index selects the row directly, unlike EntityIndex, which answers an id.
	return m_pGameInfo->m_pTable[entityIndex].flags |= flags;
}

void CSave::WriteEntityIndices(const char *pszName, const int *pIndices, int count)
{
	// A null name means the caller wants bare indices without a header; the unnamed overloads
	// below pass null for this.
	if (pszName)
		WriteInt(pszName, pIndices, count);
	else
		WriteInt(pIndices, count);
}

void CSave::WriteEntityPtr(CBaseEntity *const *ppEntities, int count)
{
	WriteEntityPtr(nullptr, ppEntities, count);
}

void CSave::WriteEntityPtr(const char *pszName, CBaseEntity *const *ppEntities, int count)
{
	int indices[MAX_ENTITYARRAY];
	// The clamp protects the fixed local array, and the record's size follows the clamped count. A
	// negative count becomes 0.
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
	// A null or unlisted entity still takes its slot as -1, so the other elements keep their array
	// positions.
	for (int i = 0; i < count; ++i)
		indices[i] = EntityIndex(ppEntities[i]);
	WriteEntityIndices(pszName, indices, count);
}

void CSave::WriteEdictPtr(entityslot_t *const *ppEdicts, int count)
{
	WriteEdictPtr(nullptr, ppEdicts, count);
}

void CSave::WriteEdictPtr(const char *pszName, entityslot_t *const *ppEdicts, int count)
{
	int indices[MAX_ENTITYARRAY];
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
#ifdef CLIENT_DLL
	// The client has no edicts: every element is kept as no entity.
	(void)ppEdicts;
	std::fill_n(indices, count, -1);
#else
	for (int i = 0; i < count; ++i)
	{
		const entityslot_t *pEdict = ppEdicts[i];
		IServerUnknown *pUnknown = pEdict ? pEdict->GetUnknown() : nullptr;
		// An empty slot, or one without an entity, goes through as null and is stored as -1.
		indices[i] = EntityIndex(pUnknown ? pUnknown->GetBaseEntity() : nullptr);
	}
#endif
	WriteEntityIndices(pszName, indices, count);
}

void CSave::WriteEHandle(const EHANDLE *pHandles, int count)
{
	WriteEHandle(nullptr, pHandles, count);
}

void CSave::WriteEHandle(const char *pszName, const EHANDLE *pHandles, int count)
{
	int indices[MAX_ENTITYARRAY];
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
	for (int i = 0; i < count; ++i)
		indices[i] = EntityIndex(pHandles[i].Get());
	WriteEntityIndices(pszName, indices, count);
}
