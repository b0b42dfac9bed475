// Network bits read as an entity's values: whatever the bytes, decoding stays in
// the buffer, names only properties of the layout, and every value it read can
// be printed.
#include "engine/network/entitysnapshot.h"
#include "ostrum1/network/sendtable.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// A table with every kind of value the engine encodes.
struct Sample
{
	int m_nSigned;
	unsigned m_nUnsigned;
	float m_flQuantised;
	float m_flCoord;
	float m_flRaw;
	float m_vecPosition[3];
	char m_szName[64];
	int m_Counts[4];
	float m_vecDirection[3];
};

SendPropTable DT_FuzzNested;
SendPropTable DT_FuzzSample;

const SendPropTable &SampleTable()
{
	static SendProp s_Nested[] = {
		MakeSendPropVector("direction", offsetof(Sample, m_vecDirection), 12, 0, SENDFLAG_NORMAL, -1.0f, 1.0f),
	};
	static SendProp s_Props[] = {
		MakeSendPropInt("signed", offsetof(Sample, m_nSigned), 4, 7),
		MakeSendPropInt("unsigned", offsetof(Sample, m_nUnsigned), 4, 32, SENDFLAG_UNSIGNED),
		MakeSendPropFloat("quantised", offsetof(Sample, m_flQuantised), 4, 10, 0, -5.0f, 5.0f),
		MakeSendPropFloat("coord", offsetof(Sample, m_flCoord), 4, 0, SENDFLAG_COORD),
		MakeSendPropFloat("raw", offsetof(Sample, m_flRaw), 4, 32, 0),
		MakeSendPropVector("position", offsetof(Sample, m_vecPosition), 12, 0, SENDFLAG_COORD, 0.0f,
						   SENDPROP_DEFAULT_HIGH),
		MakeSendPropString("name", offsetof(Sample, m_szName), 64),
		MakeSendPropInt("count", offsetof(Sample, m_Counts), 4, 5),
		MakeSendPropArray(4, 4, "counts"),
		MakeSendPropDataTable("nested", 0, &DT_FuzzNested),
	};
	if (!DT_FuzzSample.m_pProps)
	{
		DT_FuzzNested.Construct(s_Nested, 1, "DT_FuzzNested");
		DT_FuzzSample.Construct(s_Props, static_cast<int>(std::size(s_Props)), "DT_FuzzSample");
	}
	return DT_FuzzSample;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	static const CSendTableLayout s_Layout(SampleTable());
	CBitReader reader(pData, static_cast<int>(size));
	std::vector<DecodedSendValue> values;
	DecodeEntity(s_Layout, reader, values);
	for (const DecodedSendValue &value : values)
	{
		if (value.m_iEntry < 0 || value.m_iEntry >= static_cast<int>(s_Layout.Entries().size()))
			abort();
		FormatSendValue(value);
	}
	return 0;
}
