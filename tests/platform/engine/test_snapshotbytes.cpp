// The bytes of the snapshot packets, pinned: a fixed sequence of full updates
// and deltas over classes that use every encoding, proxy and kind of nested
// table (signed, unsigned and sized integers, quantised, rounded, raw,
// coordinate, normal and angle floats and vectors, strings, fixed and
// variable arrays, arrays sent as tables, nested tables passed through,
// through a pointer, narrowed to one client or left out, an excluded base
// property, a value proxy of the game's own), written for every client and
// for two client slots. Each packet's bit count and checksum must stay as
// they are: a client holding an older build reads them.
#include "engine/net/netclasses.h"
#include "engine/net/snapshotwriter.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendproxies.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The innermost nested table. PinEntity reaches it through each of its PinPart members, so one
// change to its encoding shows up at several places in a packet.
struct PinDeep
{
	int m_nLevel;
	float m_vecDir[3];
};

// One struct and one table, DT_PinPart, serve m_Part, m_pLinked, m_Private and m_Hidden, so what
// differs between those four in a packet comes from the proxies and the values, not from the
// encoding.
struct PinPart
{
	float m_flInner;
	short m_nShort;
	unsigned char m_nByte;
	PinDeep m_Deep;
};

struct PinEntity
{
	int m_nBaseKept;
	// Excluded by name in the derived table. Tick 2 changes it to 99 along with values that are
	// sent, to show that it stays out of the packet.
	int m_nBaseDropped;
	int m_nSigned;
	unsigned m_nWide;
	short m_nShort;
	unsigned short m_nUShort;
	signed char m_nChar;
	unsigned char m_nByte;
	int m_nWholeInt;
	float m_flQuant;
	float m_flQuantDown;
	float m_flQuantUp;
	float m_flRaw;
	float m_flWide;
	float m_flCoord;
	float m_flNormal;
	float m_flAngle;
	float m_vecCoord[3];
	float m_vecNormal[3];
	float m_vecQuant[3];
	float m_angAngles[3];
	char m_szName[16];
	int m_Fixed[3];
	// VarLength returns this as the number of m_Var elements to send, so it must stay within 0 to
	// 5.
	int m_nVarCount;
	float m_Var[5];
	int m_nDoubled;
	int m_Slots[4];
	PinPart m_Part;
	// Null in the first and third entity; the second points at CPinnedTraffic's m_Linked, so both
	// outcomes of the pointer proxy are pinned.
	PinPart *m_pLinked;
	PinPart m_Private;
	PinPart m_Hidden;
};

struct PinSmall
{
	int m_nCount;
	float m_vecOrigin[3];
};

// The value is doubled before it is encoded: 1000 becomes 2000, which still fits the property's 12
// signed bits (-2048 to 2047).
void ProxyDoubled(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	int value;
	memcpy(&value, pData, sizeof(value));
	pOut->m_nValue = value * 2;
}

// Casts the struct pointer to PinEntity, so it can serve only arrays declared directly in
// DT_PinEntity's property list.
int VarLength(const void *pStruct)
{
	return static_cast<const PinEntity *>(pStruct)->m_nVarCount;
}

// Only client slot 1 receives it.
const void *ProxyPrivate(const SendProp *, const void *, const void *pData, CSendProxyRecipients *pRecipients)
{
	pRecipients->SetOnly(1);
	return pData;
}

// Sent while the entity's signed value is not negative.
const void *ProxyHidden(const SendProp *, const void *pStruct, const void *pData, CSendProxyRecipients *)
{
	// A null result leaves the whole nested table out. Entities start with m_nSigned at -300, so
	// the table is absent; the first entity's 511 in tick 2 brings it in, and -1 in tick 3 takes
	// it out again.
	return static_cast<const PinEntity *>(pStruct)->m_nSigned < 0 ? nullptr : pData;
}

SendPropTable DT_PinDeep;
SendPropTable DT_PinPart;
SendPropTable DT_PinBase;
SendPropTable DT_PinEntity;
SendPropTable DT_PinSmall;

#define PIN_OFFSET(member) static_cast<int>(offsetof(PinEntity, member))

// Called by each CPinnedTraffic. The property arrays are static, so they are built once and
// outlive every table and writer that refers to them. The order, bit counts, ranges and flags
// listed here are part of what the checksums pin.
void BuildTables()
{
	static SendProp s_Deep[] = {
		MakeSendPropInt("m_nLevel", offsetof(PinDeep, m_nLevel), 4, 4),
		MakeSendPropVector("m_vecDir", offsetof(PinDeep, m_vecDir), 12, 0, SENDFLAG_NORMAL, -1.0f, 1.0f),
	};
	static SendProp s_Part[] = {
		MakeSendPropFloat("m_flInner", offsetof(PinPart, m_flInner), 4, 10, 0, -1.0f, 1.0f),
		MakeSendPropInt("m_nShort", offsetof(PinPart, m_nShort), 2, 9),
		MakeSendPropInt("m_nByte", offsetof(PinPart, m_nByte), 1, 8, SENDFLAG_UNSIGNED),
		MakeSendPropDataTable("m_Deep", offsetof(PinPart, m_Deep), &DT_PinDeep),
	};
	static SendProp s_Base[] = {
		MakeSendPropInt("m_nBaseKept", PIN_OFFSET(m_nBaseKept), 4, 7),
		MakeSendPropInt("m_nBaseDropped", PIN_OFFSET(m_nBaseDropped), 4, 7),
	};
	// Each MakeSendPropArray entry gives just a count and a stride; the element's offset and
	// encoding come from the "_element" entry right before it, so the two must stay adjacent.
	static SendProp s_Entity[] = {
		MakeSendPropExclude("DT_PinBase", "m_nBaseDropped"),
		MakeSendPropDataTable("baseclass", 0, &DT_PinBase),
		MakeSendPropInt("m_nSigned", PIN_OFFSET(m_nSigned), 4, 10),
		MakeSendPropInt("m_nWide", PIN_OFFSET(m_nWide), 4, 32, SENDFLAG_UNSIGNED),
		MakeSendPropInt("m_nShort", PIN_OFFSET(m_nShort), 2, 16),
		MakeSendPropInt("m_nUShort", PIN_OFFSET(m_nUShort), 2, 12, SENDFLAG_UNSIGNED),
		MakeSendPropInt("m_nChar", PIN_OFFSET(m_nChar), 1, 5),
		MakeSendPropInt("m_nByte", PIN_OFFSET(m_nByte), 1, 3, SENDFLAG_UNSIGNED),
		MakeSendPropInt("m_nWholeInt", PIN_OFFSET(m_nWholeInt), 4),
		MakeSendPropFloat("m_flQuant", PIN_OFFSET(m_flQuant), 4, 12, 0, 0.0f, 100.0f),
		MakeSendPropFloat("m_flQuantDown", PIN_OFFSET(m_flQuantDown), 4, 8, SENDFLAG_ROUNDDOWN, -10.0f, 10.0f),
		MakeSendPropFloat("m_flQuantUp", PIN_OFFSET(m_flQuantUp), 4, 8, SENDFLAG_ROUNDUP, -10.0f, 10.0f),
		MakeSendPropFloat("m_flRaw", PIN_OFFSET(m_flRaw), 4, 0, SENDFLAG_NOSCALE),
		MakeSendPropFloat("m_flWide", PIN_OFFSET(m_flWide), 4),
		MakeSendPropFloat("m_flCoord", PIN_OFFSET(m_flCoord), 4, 0, SENDFLAG_COORD),
		MakeSendPropFloat("m_flNormal", PIN_OFFSET(m_flNormal), 4, 0, SENDFLAG_NORMAL),
		MakeSendPropAngle("m_flAngle", PIN_OFFSET(m_flAngle), 4, 13),
		MakeSendPropVector("m_vecCoord", PIN_OFFSET(m_vecCoord), 12, 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
		MakeSendPropVector("m_vecNormal", PIN_OFFSET(m_vecNormal), 12, 0, SENDFLAG_NORMAL, -1.0f, 1.0f),
		MakeSendPropVector("m_vecQuant", PIN_OFFSET(m_vecQuant), 12, 10, 0, -1.0f, 1.0f),
		MakeSendPropAngles("m_angAngles", PIN_OFFSET(m_angAngles), 12, 13),
		MakeSendPropString("m_szName", PIN_OFFSET(m_szName), 16),
		MakeSendPropInt("m_Fixed_element", PIN_OFFSET(m_Fixed), 4, 6),
		MakeSendPropArray(3, 4, "m_Fixed"),
		MakeSendPropFloat("m_Var_element", PIN_OFFSET(m_Var), 4, 0, SENDFLAG_COORD),
		MakeSendPropArray(5, 4, "m_Var", VarLength),
		MakeSendPropInt("m_nDoubled", PIN_OFFSET(m_nDoubled), 4, 12, 0, ProxyDoubled),
		MakeSendPropArrayAsTable("m_Slots", PIN_OFFSET(m_Slots), 4, 4,
								 MakeSendPropInt("m_Slots", 0, 4, 9, SENDFLAG_UNSIGNED)),
		MakeSendPropDataTable("m_Part", PIN_OFFSET(m_Part), &DT_PinPart),
		MakeSendPropDataTable("m_pLinked", PIN_OFFSET(m_pLinked), &DT_PinPart, NetProxy_TableThroughPointer),
		MakeSendPropDataTable("m_Private", PIN_OFFSET(m_Private), &DT_PinPart, ProxyPrivate),
		MakeSendPropDataTable("m_Hidden", PIN_OFFSET(m_Hidden), &DT_PinPart, ProxyHidden),
	};
	static SendProp s_Small[] = {
		MakeSendPropInt("m_nCount", offsetof(PinSmall, m_nCount), 4, 5, SENDFLAG_UNSIGNED),
		MakeSendPropVector("m_vecOrigin", offsetof(PinSmall, m_vecOrigin), 12, 0, SENDFLAG_COORD, 0.0f,
						   SENDPROP_DEFAULT_HIGH),
	};
	// The tables are constructed together, so this one having its properties stands for all of
	// them, and later calls change nothing.
	if (DT_PinEntity.m_pProps)
		return;
	DT_PinDeep.Construct(s_Deep, static_cast<int>(std::size(s_Deep)), "DT_PinDeep");
	DT_PinPart.Construct(s_Part, static_cast<int>(std::size(s_Part)), "DT_PinPart");
	DT_PinBase.Construct(s_Base, static_cast<int>(std::size(s_Base)), "DT_PinBase");
	DT_PinEntity.Construct(s_Entity, static_cast<int>(std::size(s_Entity)), "DT_PinEntity");
	DT_PinSmall.Construct(s_Small, static_cast<int>(std::size(s_Small)), "DT_PinSmall");
}

#undef PIN_OFFSET

// The seed moves values across the edges of their encodings. With seed 1, m_nShort is -200, inside
// the 9 signed bits (-256 to 255); with seed 2 it is -400, outside them.
void FillPart(PinPart &part, float flSeed)
{
	part.m_flInner = flSeed - 1.0f;
	part.m_nShort = static_cast<short>(-200.0f * flSeed);
	part.m_nByte = static_cast<unsigned char>(flSeed * 100.0f);
	// Four signed bits hold -8 to 7. Seed 1.5 gives exactly 7, seed 2 gives 12.
	part.m_Deep.m_nLevel = static_cast<int>(flSeed * 10.0f) - 8;
	// Seed 1 makes the unit vector (0.6, -0.8, 0); seed 2 makes the first component 1.2, beyond
	// the normal's range.
	part.m_Deep.m_vecDir[0] = 0.6f * flSeed;
	part.m_Deep.m_vecDir[1] = -0.8f;
	part.m_Deep.m_vecDir[2] = 0.0f;
}

// Values at and beyond the ends of their encodings.
void FillEntity(PinEntity &entity, float flSeed, PinPart *pLinked)
{
	entity = PinEntity{};
	entity.m_nBaseKept = 21;
	entity.m_nBaseDropped = 13;
	// Fits 10 signed bits (-512 to 511), and being negative it also keeps m_Hidden out through
	// ProxyHidden.
	entity.m_nSigned = -300;
	entity.m_nWide = 0xDEADBEEFu;
	entity.m_nShort = -12345;
	// Larger than the 4095 that 12 unsigned bits can hold; m_nByte below likewise exceeds its 3
	// bits, whose highest value is 7.
	entity.m_nUShort = 0xFFFF;
	entity.m_nChar = -9;
	entity.m_nByte = 250;
	entity.m_nWholeInt = -2;
	entity.m_flQuant = 33.3f * flSeed;
	entity.m_flQuantDown = -10.0f;
	entity.m_flQuantUp = 10.5f;
	// Equal to 0.0f in a comparison but different in its sign bit, so the raw encoding's treatment
	// of that bit is pinned.
	entity.m_flRaw = -0.0f;
	entity.m_flWide = std::numeric_limits<float>::quiet_NaN();
	entity.m_flCoord = -4095.97f * flSeed;
	entity.m_flNormal = -0.4999f;
	entity.m_flAngle = -90.25f * flSeed;
	entity.m_vecCoord[0] = 0.01f;
	entity.m_vecCoord[1] = -15.5f * flSeed;
	entity.m_vecCoord[2] = 16383.0f;
	entity.m_vecNormal[0] = 1.0f;
	entity.m_vecNormal[1] = -0.001f;
	entity.m_vecNormal[2] = 0.25f * flSeed;
	entity.m_vecQuant[0] = -2.0f;
	entity.m_vecQuant[1] = std::numeric_limits<float>::infinity();
	entity.m_vecQuant[2] = 0.123f * flSeed;
	// Just short of a full turn; the third angle, 720.5, is past two turns.
	entity.m_angAngles[0] = 359.99f;
	entity.m_angAngles[1] = -45.0f * flSeed;
	entity.m_angAngles[2] = 720.5f;
	snprintf(entity.m_szName, sizeof(entity.m_szName), "pin %d", static_cast<int>(flSeed));
	// -32 and 31 are the two ends of a 6-bit signed integer.
	entity.m_Fixed[0] = -32;
	entity.m_Fixed[1] = 31;
	entity.m_Fixed[2] = static_cast<int>(flSeed);
	// Only the first three of the five values filled below are sent at first; tick 3 raises the
	// first entity's count to 5 and brings in the rest.
	entity.m_nVarCount = 3;
	for (int i = 0; i < 5; ++i)
		entity.m_Var[i] = static_cast<float>(i) * 1.25f * flSeed - 2.0f;
	entity.m_nDoubled = 1000;
	// Seed 1 gives 1, 112, 223 and 334, all within the 9 unsigned bits (up to 511).
	for (int i = 0; i < 4; ++i)
		entity.m_Slots[i] = i * 111 + static_cast<int>(flSeed);
	FillPart(entity.m_Part, flSeed);
	// The shifted seeds give the private and hidden parts other values than m_Part, so sending one
	// in place of another would alter the checksum.
	FillPart(entity.m_Private, flSeed + 0.5f);
	FillPart(entity.m_Hidden, flSeed + 0.25f);
	entity.m_pLinked = pLinked;
}

// 64-bit FNV-1a over the packet's bytes, with the bit count mixed in last. Without that step,
// packets with equal bytes but different lengths within the last byte, such as 2159 and 2160 bits
// in 270 bytes, would hash alike.
uint64_t Checksum(const std::vector<uint8_t> &bytes, int nBits)
{
	uint64_t hash = 14695981039346656037ull;
	for (uint8_t byte : bytes)
		hash = (hash ^ byte) * 1099511628211ull;
	return (hash ^ static_cast<uint64_t>(nBits)) * 1099511628211ull;
}

struct PinnedPacket
{
	int m_nBits;
	uint64_t m_Checksum;
};

// The server's entities through five ticks: enter, change, leave, delete,
// come back changed while not sent, and a full update asked for.
class CPinnedTraffic
{
public:
	CPinnedTraffic()
	{
		// The tables must be filled before the class table below is built from them.
		BuildTables();
		// The registrations form a linked list: the entity class points to the small class, which
		// ends it. The class table is therefore given the entity class as the head.
		m_SmallClass = {"CPinSmall", &DT_PinSmall, nullptr, 0, 0xFFFF};
		m_EntityClass = {"CPinEntity", &DT_PinEntity, &m_SmallClass, 0, 0xFFFF};
		m_pClasses = std::make_unique<CNetClassTable>(&m_EntityClass);
		FillPart(m_Linked, 0.75f);
		FillEntity(m_Entities[0], 1.0f, nullptr);
		FillEntity(m_Entities[1], 2.0f, &m_Linked);
		// Overrides the count of 3 from FillEntity, so a variable array of length zero is pinned
		// in a full update.
		m_Entities[1].m_nVarCount = 0;
		FillEntity(m_Entities[2], 3.0f, nullptr);
		m_Small = {17, {-1.5f, 2.25f, 100.0f}};
	}

	// Works on copies of the entities with a new writer, so each call starts from the same state.
	// A client of -1 writes for every client.
	std::vector<PinnedPacket> Run(int client)
	{
		CSnapshotWriter writer(*m_pClasses, client);
		std::vector<PinnedPacket> packets;
		// Each packet is acknowledged as soon as it is written, so the next one is a delta against
		// the tick just before it. Leaving out or moving the acknowledgement would change the
		// later packets.
		const auto write = [&](int tick, const std::vector<SnapshotSource> &sources) {
			std::vector<uint8_t> packet;
			int nBits = 0;
			bool bFull = false;
			writer.WritePacket(tick, sources, packet, nBits, bFull);
			writer.Acknowledge(tick);
			packets.push_back({nBits, Checksum(packet, nBits)});
		};
		PinEntity first = m_Entities[0];
		PinEntity second = m_Entities[1];
		PinSmall small = m_Small;
		write(1, {Source(1, 4, &m_EntityClass, &first, true, true), Source(2, 9, &m_EntityClass, &second, true, true),
				  Source(5, 1, &m_SmallClass, &small, true, true)});

		// 511 is the highest value of 10 signed bits and also makes m_Hidden appear. In the same
		// tick entity 5 stays listed but leaves the transmit set.
		first.m_nSigned = 511;
		first.m_vecCoord[1] = 77.0f;
		first.m_Part.m_Deep.m_nLevel = 7;
		first.m_nBaseDropped = 99;
		write(2, {Source(1, 4, &m_EntityClass, &first, true, true), Source(2, 9, &m_EntityClass, &second, true, true),
				  Source(5, 1, &m_SmallClass, &small, false, false)});

		// The array grows to its full length, the name becomes empty and m_Hidden goes away again.
		// Entity 2 is no longer listed, which deletes it, and entity 6 enters.
		first.m_nVarCount = 5;
		strcpy(first.m_szName, "");
		first.m_nSigned = -1;
		// Changed and marked while entity 5 is not sent. Tick 4 sends it again unmarked, so the
		// new count has to come from this tick's mark.
		small.m_nCount = 3;
		PinEntity third = m_Entities[2];
		write(3, {Source(1, 4, &m_EntityClass, &first, true, true), Source(5, 1, &m_SmallClass, &small, false, true),
				  Source(6, 2, &m_EntityClass, &third, true, true)});

		// The array shrinks from five elements to none. Entity 6 also goes from serial 2 to 3, so
		// the same index now stands for a different entity.
		first.m_nVarCount = 0;
		third.m_Slots[2] = 400;
		write(4, {Source(1, 4, &m_EntityClass, &first, true, true), Source(5, 1, &m_SmallClass, &small, true, false),
				  Source(6, 3, &m_EntityClass, &third, true, true)});

		// Must come before the write it is meant for. No source in tick 5 is marked changed, yet
		// the packet has to carry every value.
		writer.RequestFullUpdate();
		write(5, {Source(1, 4, &m_EntityClass, &first, true, false), Source(5, 1, &m_SmallClass, &small, true, false),
				  Source(6, 3, &m_EntityClass, &third, true, false)});
		return packets;
	}

private:
	// Names the order of the fields. An entity listed with bTransmit false has left the transmit
	// set but still exists; one missing from the list is deleted.
	static SnapshotSource Source(int index, int serial, const ClassTableRegistration *pClass, const void *pObject,
								 bool bTransmit, bool bChanged)
	{
		return {index, serial, pClass, pObject, bTransmit, bChanged};
	}

	ClassTableRegistration m_SmallClass{};
	ClassTableRegistration m_EntityClass{};
	// Held by pointer because it can be built only after the constructor body has filled the
	// registrations.
	std::unique_ptr<CNetClassTable> m_pClasses;
	PinPart m_Linked{};
	PinEntity m_Entities[3]{};
	PinSmall m_Small{};
};

// Prints packets in the form of the initialisers below, so a failure shows the actual values ready
// to compare with the pinned ones.
std::string Describe(const std::vector<PinnedPacket> &packets)
{
	std::string text;
	char line[64];
	for (const PinnedPacket &packet : packets)
	{
		// The cast matches the %llx format on platforms where uint64_t is another type. A line is
		// at most 38 characters, well inside the buffer.
		snprintf(line, sizeof(line), "{%d, 0x%016llxull},\n", packet.m_nBits,
				 static_cast<unsigned long long>(packet.m_Checksum));
		text += line;
	}
	return text;
}

struct PinnedRun
{
	int m_nClient;
	std::vector<PinnedPacket> m_Packets;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter; otherwise
// it would dump the object's bytes.
void PrintTo(const PinnedRun &run, std::ostream *pOut)
{
	*pOut << "client " << run.m_nClient;
}

// As the encoder wrote them when they were pinned: client slot 1 (and every
// client) receives the private table, slot 0 does not.
const std::vector<PinnedPacket> EVERY_CLIENT = {
	{2159, 0x4a6ffbac9c01711dull}, {288, 0xa84a7d148f134b19ull},  {1240, 0x02ba4806799ab8b2ull},
	{1232, 0xd13bb6690f33e436ull}, {2045, 0x0c4d0d8d06744b36ull},
};
// Each private part takes 102 bits. Packets 1 and 5 carry two full entities and are 204 bits
// shorter here (2159 against 1955); packets 3 and 4 bring in one entity each and are 102 shorter.
// Packet 2 is the same in both lists, as tick 2 touches nothing private.
const std::vector<PinnedPacket> WITHOUT_PRIVATE = {
	{1955, 0x7282073fd384fce3ull}, {288, 0xa84a7d148f134b19ull},  {1138, 0xb2680a95fb5cbbc2ull},
	{1130, 0x59c8426bee5ae656ull}, {1841, 0xcb365698b3c17a06ull},
};

class SnapshotBytes : public ::testing::TestWithParam<PinnedRun>
{
};

TEST_P(SnapshotBytes, EveryPacketKeepsItsBits)
{
	const PinnedRun &run = GetParam();
	std::vector<PinnedPacket> packets = CPinnedTraffic().Run(run.m_nClient);
	// Stops here on a different count, since the loop indexes both lists by the same number.
	ASSERT_EQ(packets.size(), run.m_Packets.size()) << Describe(packets);
	for (size_t i = 0; i < packets.size(); ++i)
	{
		EXPECT_EQ(packets[i].m_nBits, run.m_Packets[i].m_nBits) << "packet " << i << "\n" << Describe(packets);
		EXPECT_EQ(packets[i].m_Checksum, run.m_Packets[i].m_Checksum) << "packet " << i << "\n" << Describe(packets);
	}
}

// Slot 1 shares its list with -1: narrowing a table to slot 1 must not alter what that slot
// receives.
INSTANTIATE_TEST_SUITE_P(ForEveryClientAndTwoSlots, SnapshotBytes,
						 ::testing::Values(PinnedRun{-1, EVERY_CLIENT}, PinnedRun{0, WITHOUT_PRIVATE},
										   PinnedRun{1, EVERY_CLIENT}));
} // namespace
