/*
 * Turns the flattened layout of one class into a flat list of steps that an encoder can run front
 * to back without recursion. The constructor walks the layout entries in order, adds a table step
 * for each nested table it enters and fills in that step's skip target on leaving, then appends
 * the value or array step that ValueStep makes. Alongside, it adds up the worst-case size of the
 * entries in whole words, which gives each entry a fixed place. The plan keeps a reference to the
 * layout and pointers to its properties, so the layout must outlive it.
 */
#include "engine/net/encodingplan.h"

#include "engine/net/propencoding.h"
#include "ostrum1/network/sendproxies.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int64_t COORD_MAX_BITS = 3 + COORD_INTEGER_BITS + COORD_FRACTIONAL_BITS;
constexpr int64_t NORMAL_MAX_BITS = 1 + NORMAL_FRACTIONAL_BITS;
constexpr int64_t STRING_MAX_BITS = NET_STRING_LENGTH_BITS + NET_MAX_STRING_LENGTH * 8;

// Kind and proxy must both match a row; a standard proxy on a property of another kind, or no
// proxy at all, falls through to READ_PROXY.
EncodingRead ReadOf(const SendProp &prop)
{
	struct Standard
	{
		SendPropKind m_Kind;
		SendVarProxyFn m_Proxy;
		EncodingRead m_Read;
	};
	static const Standard s_Standard[] = {
		{SENDPROP_INT, NetProxy_Int8, READ_INT8},		   {SENDPROP_INT, NetProxy_Int16, READ_INT16},
		{SENDPROP_INT, NetProxy_Int32, READ_INT32},		   {SENDPROP_INT, NetProxy_UInt8, READ_UINT8},
		{SENDPROP_INT, NetProxy_UInt16, READ_UINT16},	   {SENDPROP_INT, NetProxy_UInt32, READ_UINT32},
		{SENDPROP_FLOAT, NetProxy_Float, READ_FLOAT},	   {SENDPROP_FLOAT, NetProxy_Angle16, READ_ANGLE16},
		{SENDPROP_VECTOR, NetProxy_Vector, READ_VECTOR}, {SENDPROP_VECTOR, NetProxy_Angles16, READ_ANGLES16},
	};
	for (const Standard &standard : s_Standard)
	{
		if (prop.m_PropKind == standard.m_Kind && prop.m_ValueProxy == standard.m_Proxy)
			return standard.m_Read;
	}
	return READ_PROXY;
}

// The flags are tested in order, so a property with both SENDFLAG_COORD and SENDFLAG_NORMAL is
// sent as a coord.
EncodingFloatForm FloatFormOf(const SendProp &prop)
{
	if (prop.m_nFlags & SENDFLAG_COORD)
		return FLOAT_COORD;
	if (prop.m_nFlags & SENDFLAG_NORMAL)
		return FLOAT_NORMAL;
	return IsQuantisedFloat(prop) ? FLOAT_QUANTISED : FLOAT_RAW;
}

int64_t MaxFloatBits(const EncodingStep &step)
{
	switch (step.m_Form)
	{
	case FLOAT_COORD:
		return COORD_MAX_BITS;
	case FLOAT_NORMAL:
		return NORMAL_MAX_BITS;
	case FLOAT_QUANTISED:
		return step.m_nBits;
	default:
		return 32;
	}
}

// The most bits one value of the step's property takes.
int64_t MaxValueBits(const EncodingStep &step)
{
	switch (step.m_pProp->m_PropKind)
	{
	case SENDPROP_INT:
		return step.m_nBits;
	case SENDPROP_FLOAT:
		return MaxFloatBits(step);
	case SENDPROP_VECTOR:
		return 3 * MaxFloatBits(step);
	case SENDPROP_STRING:
		return STRING_MAX_BITS;
	default:
		return 0;
	}
}

EncodingStep ValueStep(const SendLayoutEntry &entry, int iEntry, int nDepth)
{
	const SendProp &prop = *entry.m_pValueProp;
	bool bArray = entry.m_pProp->m_PropKind == SENDPROP_ARRAY;
	EncodingStep step{};
	step.m_Kind = bArray ? STEP_ARRAY : STEP_VALUE;
	step.m_Read = ReadOf(prop);
	step.m_Form = FloatFormOf(prop);
	step.m_bUnsigned = (prop.m_nFlags & SENDFLAG_UNSIGNED) != 0;
	// The comparison relies on the integer reads coming first in EncodingRead, up to READ_UINT32.
	// Normals stay out because the encoder's single-field path has no case for them and would send
	// the raw 32 bits.
	step.m_bOneField = !bArray && (step.m_Read <= READ_UINT32 ||
								   ((step.m_Read == READ_FLOAT || step.m_Read == READ_ANGLE16) && step.m_Form != FLOAT_NORMAL));
	step.m_nBits = prop.m_PropKind == SENDPROP_INT ? NetIntegerBits(prop) : prop.m_nBitCount;
	step.m_nDepth = nDepth;
	step.m_iEntry = iEntry;
	step.m_pProp = &prop;
	step.m_pArray = bArray ? entry.m_pProp : nullptr;
	return step;
}

// A nested table left out of the walk is never sent.
bool UnderExcludedTable(const SendLayoutEntry &entry)
{
	return std::any_of(entry.m_Owners.begin(), entry.m_Owners.end(),
					   [](const SendProp *pOwner) { return (pOwner->m_nFlags & SENDFLAG_EXCLUDE) != 0; });
}

int64_t MaxEntryBits(const EncodingStep &step)
{
	if (step.m_Kind != STEP_ARRAY)
		return MaxValueBits(step);
	// A negative element count counts as none. Ten elements of 8 bits behind a 4-bit length make 4
	// + 80 = 84 bits, which the constructor rounds up to three words.
	return step.m_pArray->GetNumArrayLengthBits() +
		   static_cast<int64_t>(std::max(step.m_pArray->m_nElementCount, 0)) * MaxValueBits(step);
}
} // namespace

// The entries come in walk order, each with the data-table properties that
// lead to its table: the tables two neighbours do not share are left and entered between them.
CEncodingPlan::CEncodingPlan(const CSendTableLayout &layout) : m_Layout(layout)
{
	// These two grow and shrink together: openSteps holds the index of the step that entered the
	// table at the same position in openOwners.
	std::vector<const SendProp *> openOwners;
	std::vector<size_t> openSteps;
	const auto leaveTables = [&](size_t nKept) {
		for (; openOwners.size() > nKept; openOwners.pop_back(), openSteps.pop_back())
			m_Steps[openSteps.back()].m_iSkip = static_cast<int>(m_Steps.size());
	};
	const std::vector<SendLayoutEntry> &entries = layout.Entries();
	m_EntryWords.resize(entries.size());
	for (size_t i = 0; i < entries.size(); ++i)
	{
		// Set before the exclusion test, so an excluded entry has an offset too, but it reserves
		// no words and gets no step.
		m_EntryWords[i] = static_cast<uint32_t>(m_nMaxWords);
		if (UnderExcludedTable(entries[i]))
			continue;
		const std::vector<const SendProp *> &owners = entries[i].m_Owners;
		// Going from owners {A, B} to {A, C}, one is shared: B's step gets its skip target and C
		// is entered at depth 1.
		size_t nShared = 0;
		while (nShared < openOwners.size() && nShared < owners.size() && openOwners[nShared] == owners[nShared])
			++nShared;
		leaveTables(nShared);
		for (size_t d = nShared; d < owners.size(); ++d)
		{
			EncodingStep table{};
			table.m_Kind = STEP_TABLE;
			table.m_nDepth = static_cast<int>(d);
			table.m_iEntry = -1;
			table.m_pProp = owners[d];
			openOwners.push_back(owners[d]);
			openSteps.push_back(m_Steps.size());
			m_Steps.push_back(table);
		}
		EncodingStep value = ValueStep(entries[i], static_cast<int>(i), static_cast<int>(owners.size()));
		m_nMaxWords += static_cast<size_t>((MaxEntryBits(value) + 31) / 32);
		// A value at depth 2 needs the frames 0, 1 and 2, hence the added one.
		m_nDepth = std::max(m_nDepth, value.m_nDepth + 1);
		m_Steps.push_back(value);
	}
	// Tables still open after the last entry skip to the end of the list; without this their
	// m_iSkip would stay 0.
	leaveTables(0);
}
