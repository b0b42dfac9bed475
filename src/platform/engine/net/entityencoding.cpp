#include "engine/net/entityencoding.h"

#include "engine/net/encodingplan.h"
#include "engine/net/propencoding.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/network/sendproxies.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr int WORD_BITS = 32;
// Words past the largest encoding, so that every field is written on the writer's fast path.
constexpr size_t SLACK_WORDS = 4;
// Nested tables an encoding holds without taking memory for them.
constexpr int LOCAL_DEPTH = 16;

// The object of a table entered and the clients it goes to.
struct TableFrame
{
	const void *m_pStruct;
	CSendProxyRecipients m_Recipients;
};

// Members may sit at any offset, so they are read bytewise.
template <typename T> T ReadMember(const void *pData)
{
	T value;
	memcpy(&value, pData, sizeof(value));
	return value;
}

// A word of an entry's bits as the writer leaves it in memory: its bytes first bit lowest.
uint32_t LittleEndianWord(uint32_t word)
{
	if constexpr (std::endian::native == std::endian::big)
		word = __builtin_bswap32(word);
	return word;
}

const void *MemberOf(const void *pStruct, ptrdiff_t nOffset)
{
	return static_cast<const char *>(pStruct) + nOffset;
}

// An integer a standard proxy reads.
int IntegerOf(const EncodingStep &step, const void *pData)
{
	switch (step.m_Read)
	{
	case READ_INT8:
		return ReadMember<int8_t>(pData);
	case READ_INT16:
		return ReadMember<int16_t>(pData);
	case READ_UINT8:
		return ReadMember<uint8_t>(pData);
	case READ_UINT16:
		return ReadMember<uint16_t>(pData);
	case READ_UINT32:
		return static_cast<int32_t>(ReadMember<uint32_t>(pData));
	default:
		return ReadMember<int32_t>(pData);
	}
}

uint32_t IntegerField(const EncodingStep &step, int value)
{
	uint32_t field = step.m_bUnsigned ? static_cast<uint32_t>(value) : bitbuf::SignedField(value, step.m_nBits);
	return field & static_cast<uint32_t>(bitbuf::LowMask(step.m_nBits));
}

uint32_t FloatField(const EncodingStep &step, float value, int &nBits)
{
	switch (step.m_Form)
	{
	case FLOAT_COORD:
		return bitbuf::CoordField(value, nBits);
	case FLOAT_QUANTISED:
		nBits = step.m_nBits;
		return QuantiseNetFloat(*step.m_pProp, value) & static_cast<uint32_t>(bitbuf::LowMask(nBits));
	default:
		nBits = WORD_BITS;
		return std::bit_cast<uint32_t>(value);
	}
}

// The one field of a step's value, with its bits, as the writer would write it.
uint32_t FieldOf(const EncodingStep &step, const void *pData, int &nBits)
{
	switch (step.m_Read)
	{
	case READ_FLOAT:
		return FloatField(step, ReadMember<float>(pData), nBits);
	case READ_ANGLE16:
		return FloatField(step, QuantizeAngle16(ReadMember<float>(pData)), nBits);
	default:
		nBits = step.m_nBits;
		return IntegerField(step, IntegerOf(step, pData));
	}
}

void WriteFloatValue(const EncodingStep &step, float value, CBitWriter &writer)
{
	switch (step.m_Form)
	{
	case FLOAT_COORD:
		writer.WriteCoord(value);
		break;
	case FLOAT_NORMAL:
		writer.WriteNormal(value);
		break;
	case FLOAT_QUANTISED:
		writer.WriteUnsignedBits(QuantiseNetFloat(*step.m_pProp, value), step.m_nBits);
		break;
	default:
		writer.WriteFloat(value);
		break;
	}
}

void WriteVector(const EncodingStep &step, const void *pData, bool bAngles, CBitWriter &writer)
{
	float components[3];
	memcpy(components, pData, sizeof(components));
	for (float component : components)
		WriteFloatValue(step, bAngles ? QuantizeAngle16(component) : component, writer);
}

// What the property's own proxy makes of the member; a property without one sends zero.
void WriteThroughProxy(const SendProp &prop, const void *pStruct, const void *pData, CBitWriter &writer)
{
	NetValue value;
	value.m_Kind = prop.m_PropKind;
	if (prop.m_ValueProxy)
		prop.m_ValueProxy(&prop, pStruct, pData, &value);
	WriteNetValue(prop, value, writer);
}

// One value of the step's property, from the member at pData of the table object pStruct.
void WriteValue(const EncodingStep &step, const void *pStruct, const void *pData, CBitWriter &writer)
{
	switch (step.m_Read)
	{
	case READ_INT8:
	case READ_INT16:
	case READ_INT32:
	case READ_UINT8:
	case READ_UINT16:
	case READ_UINT32:
		writer.WriteUnsignedBits(IntegerField(step, IntegerOf(step, pData)), step.m_nBits);
		break;
	case READ_FLOAT:
		WriteFloatValue(step, ReadMember<float>(pData), writer);
		break;
	case READ_ANGLE16:
		WriteFloatValue(step, QuantizeAngle16(ReadMember<float>(pData)), writer);
		break;
	case READ_VECTOR:
		WriteVector(step, pData, false, writer);
		break;
	case READ_ANGLES16:
		WriteVector(step, pData, true, writer);
		break;
	default:
		WriteThroughProxy(*step.m_pProp, pStruct, pData, writer);
		break;
	}
}

// As many elements as the length proxy answers, behind their count.
void WriteArray(const EncodingStep &step, const void *pStruct, CBitWriter &writer)
{
	const SendProp &array = *step.m_pArray;
	int nLength = array.m_LengthProxy ? array.m_LengthProxy(pStruct) : array.m_nElementCount;
	nLength = std::clamp(nLength, 0, array.m_nElementCount);
	writer.WriteUnsignedBits(static_cast<unsigned>(nLength), array.GetNumArrayLengthBits());
	for (int i = 0; i < nLength; ++i)
	{
		ptrdiff_t nOffset = step.m_pProp->m_nOffset + static_cast<ptrdiff_t>(i) * array.m_nElementStride;
		WriteValue(step, pStruct, MemberOf(pStruct, nOffset), writer);
	}
}

// Finds the object of a nested table; false when the table is not sent to that client.
bool EnterNestedTable(const EncodingStep &step, TableFrame *pFrames, int client)
{
	const TableFrame &parent = pFrames[step.m_nDepth];
	TableFrame &child = pFrames[step.m_nDepth + 1];
	const SendProp &prop = *step.m_pProp;
	const void *pData = MemberOf(parent.m_pStruct, prop.m_nOffset);
	child.m_Recipients = parent.m_Recipients;
	child.m_pStruct = prop.m_TableProxy ? prop.m_TableProxy(&prop, parent.m_pStruct, pData, &child.m_Recipients) : pData;
	return child.m_pStruct && (client < 0 || child.m_Recipients.IsRecipient(client));
}

// An entry's bits, a word at a time.
void WriteEntryBits(const uint32_t *pWords, int nBits, CBitWriter &writer)
{
	for (; nBits > 0; nBits -= WORD_BITS, ++pWords)
		writer.WriteUnsignedBits(LittleEndianWord(*pWords), std::min(nBits, WORD_BITS));
}

// Most entries take a word or two: a loop beats a call to memcmp.
bool SameBits(const uint32_t *pA, const uint32_t *pB, int nBits)
{
	for (int i = 0, n = EncodedWords(nBits); i < n; ++i)
	{
		if (pA[i] != pB[i])
			return false;
	}
	return true;
}
} // namespace

void CEncodedEntity::Encode(const CEncodingPlan &plan, const void *pObject, int client, int tick, bool bReset,
							std::vector<uint32_t> &scratch)
{
	// Each entry keeps its bits on the words the plan gives it, none sent yet.
	if (bReset || m_pPlan != &plan)
	{
		m_pPlan = &plan;
		m_Entries.assign(plan.Layout().Entries().size(), EncodedEntry());
		for (size_t i = 0; i < m_Entries.size(); ++i)
			m_Entries[i].m_iWord = plan.EntryWord(i);
		m_Words.assign(plan.MaxWords(), 0);
		bReset = true;
	}
	// The values are written one entry after another, then settled into their own words.
	if (scratch.size() < plan.MaxWords() + SLACK_WORDS)
		scratch.resize(plan.MaxWords() + SLACK_WORDS);
	CBitWriter writer(scratch.data(), static_cast<int>(scratch.size() * sizeof(uint32_t)));

	TableFrame localFrames[LOCAL_DEPTH];
	std::vector<TableFrame> deepFrames(plan.Depth() > LOCAL_DEPTH ? static_cast<size_t>(plan.Depth()) : 0);
	TableFrame *pFrames = deepFrames.empty() ? localFrames : deepFrames.data();
	pFrames[0].m_pStruct = pObject;

	m_nLastChangeTick = -1;
	const std::vector<EncodingStep> &steps = plan.Steps();
	for (size_t iStep = 0; iStep < steps.size(); ++iStep)
	{
		const EncodingStep &step = steps[iStep];
		if (step.m_Kind == STEP_TABLE)
		{
			if (!EnterNestedTable(step, pFrames, client))
				iStep = LeaveOut(plan, iStep, tick, bReset);
			continue;
		}
		const void *pStruct = pFrames[step.m_nDepth].m_pStruct;
		if (step.m_bOneField)
		{
			int nBits = 0;
			uint32_t field = LittleEndianWord(FieldOf(step, MemberOf(pStruct, step.m_pProp->m_nOffset), nBits));
			Settle(step.m_iEntry, &field, nBits, tick, bReset);
			continue;
		}
		int iStart = writer.GetNumBitsWritten();
		if (step.m_Kind == STEP_ARRAY)
			WriteArray(step, pStruct, writer);
		else
			WriteValue(step, pStruct, MemberOf(pStruct, step.m_pProp->m_nOffset), writer);
		int iEnd = writer.GetNumBitsWritten();
		// The next entry starts on a word of its own; the padding is zero.
		int nPad = EncodedWords(iEnd) * WORD_BITS - iEnd;
		if (nPad)
			writer.WriteUnsignedBits(0, nPad);
		Settle(step.m_iEntry, scratch.data() + iStart / WORD_BITS, iEnd - iStart, tick, bReset);
	}
}

void CEncodedEntity::Settle(int iEntry, const uint32_t *pBits, int nBits, int tick, bool bReset)
{
	EncodedEntry &entry = m_Entries[static_cast<size_t>(iEntry)];
	uint32_t *pKept = m_Words.data() + entry.m_iWord;
	if (bReset || nBits != entry.m_nBits || !SameBits(pBits, pKept, nBits))
	{
		std::copy(pBits, pBits + EncodedWords(nBits), pKept);
		entry.m_nBits = nBits;
		entry.m_nChangeTick = tick;
	}
	m_nLastChangeTick = std::max(m_nLastChangeTick, entry.m_nChangeTick);
}

size_t CEncodedEntity::LeaveOut(const CEncodingPlan &plan, size_t iTableStep, int tick, bool bReset)
{
	const std::vector<EncodingStep> &steps = plan.Steps();
	size_t iSkip = static_cast<size_t>(steps[iTableStep].m_iSkip);
	for (size_t iStep = iTableStep + 1; iStep < iSkip; ++iStep)
	{
		if (steps[iStep].m_Kind == STEP_TABLE)
			continue;
		EncodedEntry &entry = m_Entries[static_cast<size_t>(steps[iStep].m_iEntry)];
		entry.m_nBits = -1;
		if (bReset)
			entry.m_nChangeTick = tick;
	}
	return iSkip - 1;
}

void CEncodedEntity::WriteValues(const CSendTableLayout &layout, int nSinceTick, CBitWriter &writer) const
{
	const int nHeaderBits = 1 + layout.IndexBits();
	for (size_t i = 0; i < m_Entries.size(); ++i)
	{
		const EncodedEntry &entry = m_Entries[i];
		if (entry.m_nBits < 0 || entry.m_nChangeTick <= nSinceTick)
			continue;
		// The continue bit and the entry's position, with the entry's bits when they fit one field.
		uint32_t header = 1u | static_cast<uint32_t>(i) << 1;
		if (entry.m_nBits > 0 && entry.m_nBits <= WORD_BITS - nHeaderBits)
			writer.WriteUnsignedBits(header | LittleEndianWord(*Bits(entry)) << nHeaderBits, nHeaderBits + entry.m_nBits);
		else
		{
			writer.WriteUnsignedBits(header, nHeaderBits);
			WriteEntryBits(Bits(entry), entry.m_nBits, writer);
		}
	}
	writer.WriteBit(0);
}
