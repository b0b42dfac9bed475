/*
 * Reads save data back into objects by their data descriptions. ReadAll goes through a chain of
 * maps, base first, and ReadFields handles each: it checks the record's name, empties the saved
 * fields, matches stored records to fields by name and has ReadField call the reader for the type.
 * The readers share one position and an underflow flag that makes ReadFields answer failure.
 * Times, ticks, world positions and entity ids are converted after reading, since they only have
 * meaning relative to the save. A stack of block ends bounds nested blocks and custom records.
 */
#include "game_shared/saverestore/restore.h"

#include "game_shared/saverestore/savedfieldconversion.h"
#include "game_shared/saverestore/savelibraryhooks.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/text/interval.h"
#include "qstdlib/strtools.h"

#ifndef CLIENT_DLL
#include "dlls/entities/base/baseentity.h"
#endif

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// Text rather than null for a token outside the table, so callers can print or compare the result
// directly.
constexpr const char *ILLEGAL_TOKEN = "<<illegal>>";
// The names a block-name buffer and a function-name record can hold.
constexpr int BLOCK_NAME_SIZE = 32;
constexpr int FUNCTION_NAME_SIZE = 512;
// How much of the data at a mismatch the message shows.
constexpr int MAX_RAW_SHOWN = 64;

// The class name of the last data map that read successfully, for the mismatch message.
const char *s_pszLastMatch = ILLEGAL_TOKEN;

// The last column of the first three rows is the translation, so rotation and scale stay as they
// were read.
template <typename Matrix> void AddToTranslation(Matrix &m, const Vector &offset)
{
	m[0][3] += offset.x;
	m[1][3] += offset.y;
	m[2][3] += offset.z;
}
} // namespace

int CRestore::GetReadPos() const
{
	return Position();
}

void CRestore::SetReadPos(int position)
{
	if (position >= 0 && position < m_pData->m_nBufferSize)
		MoveTo(position);
}

void CRestore::ReportUnderflow()
{
	// Going to the end keeps the reads that follow from taking bytes out of the middle of a record
	// as if they were values.
	Warning("Restore underflow!\n");
	MoveToEnd();
	m_bUnderflow = true;
}

// Reads all the bytes or none. A null pOutput skips them, which is how unwanted data is passed
// over.
bool CRestore::BufferReadBytes(void *pOutput, int size)
{
	if (!m_pData)
		return false;
	if (size == 0)
		return true;
	// With nothing left, only the flag is set; the warning is kept for the read that crosses the
	// end, so one cut-off save does not print it for every later value.
	if (BytesRemaining() <= 0)
	{
		m_bUnderflow = true;
		return false;
	}
	// A negative size must be caught before the cast to size_t, which would turn it into a huge
	// length.
	if (size < 0 || size > BytesRemaining())
	{
		ReportUnderflow();
		return false;
	}
	if (pOutput)
		memcpy(pOutput, Cursor(), static_cast<size_t>(size));
	MoveTo(Position() + size);
	return true;
}

// Shared by the readers of fixed-size elements. It copies raw bytes, so any conversion is left to
// the caller, who applies it to the number of elements answered.
int CRestore::ReadSimple(void *pOutput, int count, int elementSize, int nBytesAvailable)
{
	if (!m_pData || count <= 0)
		return 0;
	// Limiting the count first keeps the product within an int: for 4-byte elements at most
	// 536870911 are asked for.
	int wanted = std::min(count, INT_MAX / elementSize) * elementSize;
	if (nBytesAvailable > 0 && wanted >= nBytesAvailable)
		wanted = nBytesAvailable;
	if (!BufferReadBytes(pOutput, wanted))
		return 0;
	// The record may hold more than the member takes. With 3 ints wanted and 20 bytes available,
	// 12 are copied and the other 8 skipped, so the position ends behind the record.
	if (nBytesAvailable > wanted)
		BufferReadBytes(nullptr, nBytesAvailable - wanted);
	// Only whole elements count: 2 ints wanted from a 6-byte record copy 6 bytes but answer 1.
	return wanted / elementSize;
}

int CRestore::ReadAll(void *pObject, const datadescmap_t *pMap)
{
	return ReadMapChain(pObject, pMap, pMap);
}

// Recurses to the base map before reading its own fields, so records are expected from the root
// class down to the derived one. pLeafMap is passed on unchanged because a function member of a
// base class may name a function that only the derived class lists.
int CRestore::ReadMapChain(void *pObject, const datadescmap_t *pMap, const datadescmap_t *pLeafMap)
{
	// The end of the chain counts as success, which lets the root map's own fields be read next.
	if (!pMap)
		return 1;
	if (!ReadMapChain(pObject, pMap->m_pBaseMap, pLeafMap))
		return 0;
	return ReadFields(pMap->m_pszClassName, pObject, pLeafMap, pMap->m_pEntries, pMap->m_nEntries);
}

int CRestore::ReadFields(const char *pszName, void *pObject, const datadescmap_t *pRootMap,
						 const fielddesc_t *pFields, int fieldCount)
{
	if (!m_pData)
		return 0;
	// Kept so that a mismatch can put the position back before the header, leaving the record for
	// the caller to try otherwise.
	const int headerStart = Position();
	SaveFieldHeader_t header{0, 0};
	ReadHeader(&header);
	if (header.token != TokenHash(pszName))
	{
		const int nRaw = std::clamp(BytesRemaining(), 0, MAX_RAW_SHOWN);
		Msg("Expected %s found %s ( raw '%.*s' )! (prev: %s)\n", pszName, StringFromHeaderToken(header.token), nRaw,
			Cursor(), s_pszLastMatch);
		Msg("Field type name may have changed or inheritance graph changed, save file is suspect\n");
		MoveTo(headerStart);
		return 0;
	}
	s_pszLastMatch = pszName;

	// A field without a record in the save must not keep the value it had before the load, so all
	// fields to be read are emptied first.
	EmptyFields(pObject, pFields, fieldCount);

	auto *pBase = static_cast<char *>(pObject);
	const int nRecords = ReadInt();
	int cursor = 0;
	for (int i = 0; i < nRecords; ++i)
	{
		// The stored count can promise more records than the data holds; without this check the
		// loop would go on reading empty headers.
		if (BytesRemaining() <= 0)
		{
			Warning("Restore of %s ended after %d of %d fields: the save data is cut short\n", pszName, i, nRecords);
			m_bUnderflow = true;
			return 0;
		}
		ReadHeader(&header);
		// Worked out from the header before the field is read, so the next record is found however
		// much the field's reader consumes.
		const int recordEnd = Position() + header.size;
		if (recordEnd > m_pData->m_nBufferSize)
		{
			ReportUnderflow();
			return 0;
		}
		const fielddesc_t *pField = FindField(StringFromHeaderToken(header.token), pFields, fieldCount, &cursor);
		// A custom field's operations may keep their data elsewhere and write
		// an empty record; they are still asked to restore.
		if (pField && (header.size > 0 || pField->m_nFieldType == FIELD_CUSTOM) && ShouldReadField(pField))
			ReadField(pBase + pField->m_nOffset, pRootMap, pField, header.size);
		// Also passes over records whose name matches no field, or whose field is not to be read,
		// so a member dropped from a class does not stop the load.
		MoveTo(recordEnd);
	}
	// The flag also catches an underflow inside a field's reader, whose own result is not looked
	// at above.
	return m_bUnderflow ? 0 : 1;
}

// Empties only what a load may fill; members that ShouldReadField turns down keep their values.
// ReadFields calls this before it looks at any record.
void CRestore::EmptyFields(void *pObject, const fielddesc_t *pFields, int fieldCount)
{
	auto *pBase = static_cast<char *>(pObject);
	for (int i = 0; i < fieldCount; ++i)
	{
		const fielddesc_t &field = pFields[i];
		if (!ShouldReadField(&field))
			continue;
#ifdef CLIENT_DLL
		// The client restores no edicts: such a member keeps what it holds.
		if (field.m_nFieldType == FIELD_EDICT)
			continue;
#endif
		void *pData = pBase + field.m_nOffset;
		switch (field.m_nFieldType)
		{
		case FIELD_EMBEDDED:
			if (!field.m_pEmbeddedMap)
				break;
			for (int j = 0; j < field.m_nCount; ++j)
			{
				// Embedded members are emptied through their own map, field by field, so their
				// unsaved members survive too. An element that resolves to null is passed over.
				if (void *pElement = EmbeddedElement(pData, field, j))
					EmptyFields(pElement, field.m_pEmbeddedMap->m_pEntries, field.m_pEmbeddedMap->m_nEntries);
			}
			break;
		case FIELD_CUSTOM:
			// Only the operations know how to empty a custom member; a memset over a container or
			// an owning pointer would destroy its state.
			if (field.m_pSaveRestoreOps)
				field.m_pSaveRestoreOps->MakeEmpty(SaveCustomFieldInfo_t{pData, pBase, &field});
			break;
		default:
			// Handles are filled with ones, since an empty handle is not all zero bits; the other
			// types here are cleared to zero.
			memset(pData, field.m_nFieldType == FIELD_EHANDLE ? 0xFF : 0,
				   static_cast<size_t>(CheckedFieldBytes(field)));
			break;
		}
	}
}

bool CRestore::ShouldReadField(const fielddesc_t *pField) const
{
	if (!(pField->m_nFlags & FIELDFLAG_SAVE))
		return false;
	// In global mode the fields flagged as global are neither emptied nor read, so the object
	// keeps what it already holds.
	return !(m_nGlobalMode && (pField->m_nFlags & FIELDFLAG_GLOBAL));
}

// Compares names without regard to case, starting behind the last match and wrapping around.
// Records in the order of the fields are thus found at the first try: after a match at index 1 the
// cursor is 2, and the next search begins there.
const fielddesc_t *CRestore::FindField(const char *pszName, const fielddesc_t *pFields, int fieldCount,
									   int *pCursor) const
{
	if (!pszName || fieldCount <= 0)
		return nullptr;
	// A match on the last field leaves the cursor equal to fieldCount, so the search starts again
	// at 0.
	const int start = (*pCursor >= 0 && *pCursor < fieldCount) ? *pCursor : 0;
	for (int i = 0; i < fieldCount; ++i)
	{
		const int index = (start + i) % fieldCount;
		const char *pszFieldName = pFields[index].m_pszFieldName;
		if (pszFieldName && Q_stricmp(pszFieldName, pszName) == 0)
		{
			*pCursor = index + 1;
			return &pFields[index];
		}
	}
	*pCursor = 0;
	return nullptr;
}

// pDest is the member's own address, and nBytesAvailable the size of its record, which keeps a
// reader from running into the next one. Results are not passed back; failures show through the
// underflow flag.
void CRestore::ReadField(void *pDest, const datadescmap_t *pRootMap, const fielddesc_t *pField, int nBytesAvailable)
{
	const int count = pField->m_nCount;
	switch (pField->m_nFieldType)
	{
	case FIELD_FLOAT:
		ReadFloat(static_cast<float *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_TIME:
		ReadTime(static_cast<float *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_TICK:
		ReadTick(static_cast<int *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_STRING:
	case FIELD_MODELNAME:
	case FIELD_SOUNDNAME:
	{
		auto *pStrings = static_cast<string_t *>(pDest);
		const int nRead = ReadString(pStrings, count, nBytesAvailable);
		// Plain strings name no resource, so only model and sound names are precached, and only
		// the elements that were read.
		if (pField->m_nFieldType != FIELD_STRING && m_bPrecache)
		{
			for (int i = 0; i < nRead; ++i)
			{
				if (pStrings[i] != STRING_NONE)
					PrecacheRestoredName(pField->m_nFieldType, STRING(pStrings[i]));
			}
		}
		break;
	}
	case FIELD_MODELINDEX:
	case FIELD_MATERIALINDEX:
	{
		// An index is stored as the name it stood for, since the same model or material may have
		// another index in this session. An empty name is passed on as null.
		string_t name;
		ReadString(&name, 1, nBytesAvailable);
		*static_cast<int *>(pDest) =
			RestoredIndexOfName(pField->m_nFieldType, name != STRING_NONE ? STRING(name) : nullptr, m_bPrecache);
		break;
	}
	case FIELD_VECTOR:
		ReadVector(static_cast<Vector *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_POSITION_VECTOR:
		ReadPositionVector(static_cast<Vector *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_QUATERNION:
		ReadQuaternion(static_cast<Quaternion *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_INTEGER:
	case FIELD_COLOR32:
		ReadInt(static_cast<int *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_BOOLEAN:
		ReadBool(static_cast<bool *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_SHORT:
		ReadShort(static_cast<short *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_CHARACTER:
		ReadData(pDest, count, nBytesAvailable);
		break;
	case FIELD_CLASSPTR:
		ReadEntityPtr(static_cast<CBaseEntity **>(pDest), count, nBytesAvailable);
		break;
	case FIELD_EHANDLE:
		ReadEHandle(static_cast<EHANDLE *>(pDest), count, nBytesAvailable);
		// Runs after the ids have been resolved, because the check needs the entity itself.
		ClearUnfitHandles(static_cast<EHANDLE *>(pDest), pField);
		break;
	case FIELD_EDICT:
		ReadEdictPtr(static_cast<entityslot_t **>(pDest), count, nBytesAvailable);
		break;
	case FIELD_FUNCTION:
		ReadFunctionFor(pRootMap, static_cast<inputfunc_t *>(pDest), pField, nBytesAvailable);
		break;
	case FIELD_VMATRIX:
		ReadVMatrix(static_cast<Matrix4x4 *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_VMATRIX_WORLDSPACE:
		ReadVMatrixWorldspace(static_cast<Matrix4x4 *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_MATRIX3X4_WORLDSPACE:
		ReadMatrix3x4Worldspace(static_cast<Matrix3x4 *>(pDest), count, nBytesAvailable);
		break;
	case FIELD_INTERVAL:
		ReadSimple(pDest, count, static_cast<int>(sizeof(FloatInterval)), nBytesAvailable);
		break;
	case FIELD_EMBEDDED:
		if (!pField->m_pEmbeddedMap)
			break;
		// A restore does not allocate the object behind a pointer: the owner must have made it
		// before the load, or the record is passed over with a warning.
		if ((pField->m_nFlags & FIELDFLAG_POINTER) && !*static_cast<void **>(pDest))
		{
			Warning("Attempted to restore FIELD_EMBEDDEDBYREF %s but there is no destination memory\n",
					pField->m_pszFieldName);
			break;
		}
		for (int i = 0; i < count; ++i)
		{
			// Each element is read with the embedded map as its root, so function names inside it
			// are looked up there and not in the owner's map. After a failure the remaining
			// elements stay empty.
			if (!ReadAll(EmbeddedElement(pDest, *pField, i), pField->m_pEmbeddedMap))
				break;
		}
		break;
	case FIELD_CUSTOM:
		RestoreCustomField(pDest, pField, nBytesAvailable);
		break;
	default:
		Warning("Bad field type\n");
		break;
	}
}

void CRestore::RestoreCustomField(void *pDest, const fielddesc_t *pField, int nBytesAvailable)
{
	if (!pField->m_pSaveRestoreOps)
		return;
	// Remembered so that blocks left open by the operations can be dropped afterwards; they would
	// otherwise give wrong ends to the enclosing blocks.
	const size_t depth = m_BlockEnds.size();
	m_BlockEnds.push_back(Position() + nBytesAvailable);
	// Subtracting the field's offset leads from the member back to the object that holds it.
	const SaveCustomFieldInfo_t info{pDest, static_cast<char *>(pDest) - pField->m_nOffset, pField};
	pField->m_pSaveRestoreOps->Restore(info, this);
	// Blocks the operations left open end with the record.
	if (m_BlockEnds.size() > depth)
		m_BlockEnds.resize(depth);
}

int CRestore::GetBlockBytesLeft() const
{
	if (!m_pData)
		return 0;
	const int end = m_BlockEnds.empty() ? m_pData->m_nBufferSize : m_BlockEnds.back();
	// With an end of 200, position 180 gives 20 and position 210 gives -10. The sign lets
	// operations notice that they read too far.
	return end - Position();
}

void CRestore::StartBlock()
{
	SaveFieldHeader_t header;
	StartBlock(&header);
}

void CRestore::StartBlock(char szBlockName[])
{
	SaveFieldHeader_t header;
	StartBlock(&header);
	Q_strncpy(szBlockName, StringFromHeaderToken(header.token), BLOCK_NAME_SIZE);
}

void CRestore::StartBlock(SaveFieldHeader_t *pHeader)
{
	*pHeader = SaveFieldHeader_t{0, 0};
	ReadHeader(pHeader);
	// The size counts from behind the header: a header at 100 with size 40 puts the position at
	// 104 and the block's end at 144.
	m_BlockEnds.push_back(m_pData ? Position() + pHeader->size : 0);
}

void CRestore::EndBlock()
{
	if (!m_pData || m_BlockEnds.empty())
		return;
	const int end = m_BlockEnds.back();
	m_BlockEnds.pop_back();
	// Goes to the recorded end whether the block was read in part or too far, so what follows is
	// read from the right place. An end that cannot be reached counts as underflow.
	if (!MoveTo(end))
		ReportUnderflow();
}

// Reads size first, then token, the order in which the header is laid out. Null skips the header.
// A failed read leaves the target as it was, so callers zero it beforehand.
void CRestore::ReadHeader(SaveFieldHeader_t *pHeader)
{
	if (!pHeader)
	{
		BufferReadBytes(nullptr, sizeof(SaveFieldHeader_t));
		return;
	}
	BufferReadBytes(&pHeader->size, sizeof(pHeader->size));
	BufferReadBytes(&pHeader->token, sizeof(pHeader->token));
}

int CRestore::SkipHeader()
{
	SaveFieldHeader_t header{0, 0};
	ReadHeader(&header);
	return header.size;
}

const char *CRestore::StringFromHeaderToken(int token)
{
	if (!m_pData || !m_pData->m_pTokens || token < 0 || token >= m_pData->m_nTokenCount)
		return ILLEGAL_TOKEN;
	const char *pszToken = m_pData->m_pTokens[token];
	// An unused slot within the table gives an empty name, unlike a token outside it.
	return pszToken ? pszToken : "";
}

int CRestore::ReadShort(short *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, 2, nBytesAvailable);
}

short CRestore::ReadShort()
{
	short value = 0;
	BufferReadBytes(&value, sizeof(value));
	return value;
}

int CRestore::ReadInt()
{
	// Starts at 0 so that a failed read answers 0 rather than an undefined value.
	int value = 0;
	BufferReadBytes(&value, sizeof(value));
	return value;
}

int CRestore::ReadInt(int *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, 4, nBytesAvailable);
}

int CRestore::ReadBool(bool *pValues, int count, int nBytesAvailable)
{
	// A saved bool is one byte; any byte other than 0 reads as true.
	std::vector<unsigned char> bytes(static_cast<size_t>(std::max(count, 0)));
	const int nRead = ReadSimple(bytes.data(), count, 1, nBytesAvailable);
	for (int i = 0; i < nRead; ++i)
		pValues[i] = bytes[static_cast<size_t>(i)] != 0;
	return nRead;
}

int CRestore::ReadFloat(float *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, 4, nBytesAvailable);
}

int CRestore::ReadData(void *pData, int size, int nBytesAvailable)
{
	return ReadSimple(pData, size, 1, nBytesAvailable);
}

// Answers how many bytes a string read may search: the record's size, or all that is left when no
// size is given. Answers -1 without data or when the record claims more than remains.
int CRestore::StringSpan(int nBytesAvailable)
{
	if (!m_pData)
		return -1;
	const int remaining = std::max(BytesRemaining(), 0);
	if (nBytesAvailable <= 0)
		return remaining;
	if (nBytesAvailable > remaining)
	{
		ReportUnderflow();
		return -1;
	}
	return nBytesAvailable;
}

// Strings lie one behind the other, each with its terminator. An empty one becomes STRING_NONE and
// still counts as read.
int CRestore::ReadString(string_t *pStrings, int count, int nBytesAvailable)
{
	const int span = StringSpan(nBytesAvailable);
	if (span < 0)
		return 0;
	const char *pStart = Cursor();
	const char *pEnd = pStart + span;
	const char *p = pStart;
	int nRead = 0;
	while (nRead < count && p < pEnd)
	{
		// The search stops at the span's end, so a string without a terminator ends the loop
		// instead of running into foreign data.
		const auto *pZero = static_cast<const char *>(memchr(p, 0, static_cast<size_t>(pEnd - p)));
		if (!pZero)
			break;
		pStrings[nRead++] = *p ? PooledSaveString(p) : STRING_NONE;
		p = pZero + 1;
	}
	// A record is consumed whole. Without a size, only the strings taken are: "ab" and an empty
	// string move the position by 4 bytes.
	MoveTo(Position() + (nBytesAvailable > 0 ? span : static_cast<int>(p - pStart)));
	return nRead;
}

int CRestore::ReadString(char *pszDest, int nSizeDest, int nBytesAvailable)
{
	// Set first, so the buffer holds a valid empty string on every failure below.
	if (nSizeDest > 0)
		*pszDest = '\0';
	const int span = StringSpan(nBytesAvailable);
	if (span < 0)
		return 0;
	const char *pStart = Cursor();
	const auto *pZero = static_cast<const char *>(memchr(pStart, 0, static_cast<size_t>(span)));
	if (!pZero)
	{
		// Without a terminator there is no string to take; the span is consumed all the same.
		MoveTo(Position() + span);
		return 0;
	}
	if (nSizeDest > 0)
	{
		// Leaves room for the terminator: a buffer of 4 takes "hel" from "hello". The position
		// still moves past the whole string.
		const size_t length = std::min(static_cast<size_t>(pZero - pStart), static_cast<size_t>(nSizeDest - 1));
		memcpy(pszDest, pStart, length);
		pszDest[length] = '\0';
	}
	MoveTo(Position() + (nBytesAvailable > 0 ? span : static_cast<int>(pZero + 1 - pStart)));
	return 1;
}

int CRestore::ReadVector(Vector *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, 12, nBytesAvailable);
}

void CRestore::ReadVector(Vector &value)
{
	ReadVector(&value, 1, 0);
}

int CRestore::ReadQuaternion(Quaternion *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, 16, nBytesAvailable);
}

void CRestore::ReadQuaternion(Quaternion &value)
{
	ReadQuaternion(&value, 1, 0);
}

int CRestore::ReadTime(float *pValues, int count, int nBytesAvailable)
{
	const float flBase = m_pGameInfo ? m_pGameInfo->time : 0.0f;
	const int nRead = ReadFloat(pValues, count, nBytesAvailable);
	for (int i = 0; i < nRead; ++i)
	{
		float &value = pValues[i];
		// This bit pattern stands for a time of zero, which must stay zero and not become the base
		// time. The bits are compared because the pattern need not compare equal as a float.
		if (std::bit_cast<uint32_t>(value) == SAVE_ZERO_TIME_BITS)
			value = 0.0f;
		else if (value != -FLT_MAX && value != FLT_MAX)
			value += flBase;
	}
	return nRead;
}

int CRestore::ReadTick(int *pValues, int count, int nBytesAvailable)
{
	// The reader's base is 0.1 s later than the writer's: a restored level
	// starts its clock that much after the saved moment.
	const double flBase = static_cast<double>(m_pGameInfo ? m_pGameInfo->time : 0.0f) + static_cast<double>(0.1f);
	// Adding 0.5 before the cast rounds a positive product to the nearest tick: 660.7 becomes 661,
	// not 660.
	const int nBaseTick = static_cast<int>(flBase * SAVE_TICKS_PER_SECOND + 0.5);
	const int nRead = ReadInt(pValues, count, nBytesAvailable);
	for (int i = 0; i < nRead; ++i)
		pValues[i] = LoadedTick(pValues[i], nBaseTick);
	return nRead;
}

int CRestore::ReadPositionVector(Vector *pValues, int count, int nBytesAvailable)
{
	const Vector landmark = LandmarkOffset();
	const int nRead = ReadVector(pValues, count, nBytesAvailable);
	for (int i = 0; i < nRead; ++i)
	{
		// An invalid vector is a mark for "no position"; adding the offset could turn it into
		// something that looks like a real one.
		if (!IsInvalidVector(pValues[i]))
			pValues[i] = pValues[i] + landmark;
	}
	return nRead;
}

void CRestore::ReadPositionVector(Vector &value)
{
	ReadPositionVector(&value, 1, 0);
}

int CRestore::ReadFunction(const datadescmap_t *pMap, inputfunc_t *pFunction, int, int nBytesAvailable)
{
	return ReadFunctionFor(pMap, pFunction, nullptr, nBytesAvailable);
}

int CRestore::ReadFunctionFor(const datadescmap_t *pMap, inputfunc_t *pFunction, const fielddesc_t *pField,
							  int nBytesAvailable)
{
	// Longer names are cut to 511 characters and would then not be found by the lookup.
	char szName[FUNCTION_NAME_SIZE];
	const int nRead = ReadString(szName, sizeof(szName), nBytesAvailable);
	*pFunction = nullptr;
	// An empty name is a function pointer that was null when saved, so null is the right result
	// and no message is due.
	if (!szName[0])
		return nRead;
	const fielddesc_t *pEntry = FindFunctionByName(pMap, szName);
	if (!pEntry)
	{
		Msg("Failed to find function %s\n", szName);
		return nRead;
	}
	const FunctionKind_t slotKind = pField ? pField->m_nFunctionKind : FUNCKIND_NONE;
	// Calling a function through a pointer of another signature is undefined, so differing kinds
	// leave the slot empty. The check needs both kinds to be known; ReadFunction passes no field
	// and so does without it.
	if (slotKind != FUNCKIND_NONE && pEntry->m_nFunctionKind != FUNCKIND_NONE && pEntry->m_nFunctionKind != slotKind)
	{
		Warning("Function %s cannot be restored into %s: it takes other arguments; left empty\n", szName,
				pField->m_pszFieldName);
		return nRead;
	}
	*pFunction = pEntry->m_pfnInput;
	return nRead;
}

CBaseEntity *CRestore::EntityFromIndex(int entityIndex)
{
	if (entityIndex < 0 || !m_pGameInfo || !m_pGameInfo->m_pTable)
		return nullptr;
	// The stored number is a row's id, not its position in the table, so it has to be looked up.
	// The row's handle gives null if its entity no longer exists.
	const int row = m_EntityRows.RowOfId(m_pGameInfo->m_pTable, m_pGameInfo->m_nEntities, entityIndex);
	return row >= 0 ? m_pGameInfo->m_pTable[row].entityhandle.Get() : nullptr;
}

int CRestore::ReadEntityPtr(CBaseEntity **ppEntities, int count, int nBytesAvailable)
{
	int indices[MAX_ENTITYARRAY];
	// Keeps the count within the local array; elements of the caller's array beyond the limit are
	// not touched.
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
	const int nRead = ReadInt(indices, count, nBytesAvailable);
	// Runs over the requested count, not the number read, so a short record leaves null pointers
	// instead of old ones.
	for (int i = 0; i < count; ++i)
		ppEntities[i] = i < nRead ? EntityFromIndex(indices[i]) : nullptr;
	return nRead;
}

int CRestore::ReadEdictPtr(entityslot_t **ppEdicts, int count, int nBytesAvailable)
{
#ifdef CLIENT_DLL
	// The client has no edicts: the stored elements are passed over and the
	// member keeps what it holds.
	(void)ppEdicts;
	// Reading into null moves the position over the 4-byte ids as a real read would.
	return ReadSimple(nullptr, std::clamp(count, 0, MAX_ENTITYARRAY), 4, nBytesAvailable);
#else
	int indices[MAX_ENTITYARRAY];
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
	const int nRead = ReadInt(indices, count, nBytesAvailable);
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = i < nRead ? EntityFromIndex(indices[i]) : nullptr;
		ppEdicts[i] = pEntity ? pEntity->edict() : nullptr;
	}
	return nRead;
#endif
}

// Empties the handles whose entity the field's own check refuses, since code using the member may
// cast the entity to the expected class. Fields without a check keep every handle.
void CRestore::ClearUnfitHandles(EHANDLE *pHandles, const fielddesc_t *pField)
{
	if (!pField->m_pfnEntityFits)
		return;
	const int count = std::clamp(static_cast<int>(pField->m_nCount), 0, MAX_ENTITYARRAY);
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = pHandles[i].Get();
		// An empty handle is fine as it is and must not reach the check.
		if (!pEntity || pField->m_pfnEntityFits(pEntity))
			continue;
		Warning("Restored handle %s names an entity of a class it cannot hold; cleared\n", pField->m_pszFieldName);
		pHandles[i] = nullptr;
	}
}

int CRestore::ReadEHandle(EHANDLE *pHandles, int count, int nBytesAvailable)
{
	int indices[MAX_ENTITYARRAY];
	count = std::clamp(count, 0, MAX_ENTITYARRAY);
	const int nRead = ReadInt(indices, count, nBytesAvailable);
	for (int i = 0; i < count; ++i)
		pHandles[i] = i < nRead ? EntityFromIndex(indices[i]) : nullptr;
	return nRead;
}

int CRestore::ReadVMatrix(Matrix4x4 *pValues, int count, int nBytesAvailable)
{
	return ReadSimple(pValues, count, static_cast<int>(sizeof(Matrix4x4)), nBytesAvailable);
}

int CRestore::ReadVMatrixWorldspace(Matrix4x4 *pValues, int count, int nBytesAvailable)
{
	const Vector landmark = LandmarkOffset();
	const int nRead = ReadVMatrix(pValues, count, nBytesAvailable);
	// Only the matrices that were read are moved; the others would otherwise gain an offset
	// without having a position.
	for (int i = 0; i < nRead; ++i)
		AddToTranslation(pValues[i], landmark);
	return nRead;
}

int CRestore::ReadMatrix3x4Worldspace(Matrix3x4 *pValues, int count, int nBytesAvailable)
{
	const Vector landmark = LandmarkOffset();
	const int nRead = ReadSimple(pValues, count, static_cast<int>(sizeof(Matrix3x4)), nBytesAvailable);
	for (int i = 0; i < nRead; ++i)
		AddToTranslation(pValues[i], landmark);
	return nRead;
}
