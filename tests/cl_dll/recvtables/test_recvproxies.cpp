// The receive proxies: the standard ones and the text copy store exactly what
// they are given into their member, and the shared converters turn bools,
// enumerations, wire handles, predictable ids and the every-tick flags into the
// client's forms.
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/recvtables/proxyvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// Pushes hand-made received values through the receive proxies and checks what lands in the
// member. The table-driven tests build a property with a client builder, wrap an integer with
// IntValue, call the proxy and compare the stored result with the row's expectation. Many members
// start from a byte pattern or a held value, so a store that is too wide, or that should not have
// happened, becomes visible. The struct argument is null except in the interpolation flag test,
// whose proxy has to call back into the entity that owns the member.
TEST(RecvProxiesTest, StandardProxiesStoreTheirWidthOnly)
{
	const CStandardRecvProxies *pProxies = GetStandardRecvProxies();
	ASSERT_NE(pProxies, nullptr);
	EXPECT_EQ(pProxies->m_Int32ToInt8, RecvProxy_Int32ToInt8);
	EXPECT_EQ(pProxies->m_Int32ToInt16, RecvProxy_Int32ToInt16);
	EXPECT_EQ(pProxies->m_Int32ToInt32, RecvProxy_Int32ToInt32);
	EXPECT_EQ(pProxies->m_FloatToFloat, RecvProxy_FloatToFloat);
	EXPECT_EQ(pProxies->m_VectorToVector, RecvProxy_VectorToVector);

	const struct
	{
		RecvValueProxyFn m_Proxy;
		// The expected words assume a little-endian machine: the 8-bit proxy writes 0x78 into the
		// first byte of 0xAAAAAAAA, which then reads as 0xAAAAAA78, and the 16-bit one writes
		// 0x5678 into the first two.
		uint32_t m_Expected;
	} cases[] = {
		{RecvProxy_Int32ToInt8, 0xAAAAAA78u},
		{RecvProxy_Int32ToInt16, 0xAAAA5678u},
		{RecvProxy_Int32ToInt32, 0x12345678u},
	};
	RecvPropDesc prop = MakeRecvPropInt("m_n", 0);
	for (const auto &c : cases)
	{
		uint32_t member = 0xAAAAAAAAu;
		RecvValue value = IntValue(prop, 0x12345678);
		c.m_Proxy(&value, nullptr, &member);
		EXPECT_EQ(member, c.m_Expected);
	}

	// One value carries the float and the vector together. The float is read after the vector was
	// written, so the two fields must not share storage.
	RecvValue value;
	value.m_flFloat = 2.5f;
	value.m_vecVector[0] = 1.0f;
	value.m_vecVector[1] = -2.0f;
	value.m_vecVector[2] = 3.5f;
	float flMember = 0.0f;
	RecvProxy_FloatToFloat(&value, nullptr, &flMember);
	EXPECT_EQ(flMember, 2.5f);
	// The fourth float is a guard: a vector copy that wrote more than three components would
	// replace the 9.
	float vecMember[4] = {0.0f, 0.0f, 0.0f, 9.0f};
	RecvProxy_VectorToVector(&value, nullptr, vecMember);
	EXPECT_EQ(vecMember[0], 1.0f);
	EXPECT_EQ(vecMember[1], -2.0f);
	EXPECT_EQ(vecMember[2], 3.5f);
	EXPECT_EQ(vecMember[3], 9.0f);
}

TEST(RecvProxiesTest, BoolsAreTrueForAnyValueButZero)
{
	const RecvPropDesc prop = MakeRecvPropBool("m_bOn", 0);
	const struct
	{
		// 256 has a zero low byte, so a proxy that merely cut the integer down to one byte would
		// store false for it. The comparison with zero has to use the full integer.
		int m_nReceived;
		bool m_bExpected;
	} cases[] = {{0, false}, {1, true}, {255, true}, {256, true}, {-1, true}, {0x7FFFFFFF, true}};
	for (const auto &c : cases)
	{
		// The member's neighbours keep their bytes: a bool is one byte wide.
		uint8_t bytes[3] = {0xAA, 0xAA, 0xAA};
		const RecvValue value = IntValue(prop, c.m_nReceived);
		prop.m_ValueProxy(&value, nullptr, &bytes[1]);
		EXPECT_EQ(bytes[1], c.m_bExpected ? 1 : 0) << c.m_nReceived;
		EXPECT_EQ(bytes[0], 0xAA);
		EXPECT_EQ(bytes[2], 0xAA);
	}
}

TEST(RecvProxiesTest, APackedColourArrivesRedFirstInItsFourBytes)
{
	const RecvPropDesc prop = MakeRecvPropInt("m_clrRender", 0, 4, 0, RecvProxy_IntToColor32);
	// Sent as red << 24 | green << 16 | blue << 8 | alpha.
	const struct
	{
		uint32_t m_nSent;
		// The top byte of the integer must land at the lowest address: 0x11223344 gives 0x11
		// first. A plain 32-bit copy on a little-endian machine would give 0x44 first.
		unsigned char m_Expected[4];
	} cases[] = {
		{0x11223344u, {0x11, 0x22, 0x33, 0x44}},
		{0x10FF2080u, {0x10, 0xFF, 0x20, 0x80}},
	};
	for (const auto &c : cases)
	{
		const RecvValue value = IntValue(prop, static_cast<int>(c.m_nSent));
		unsigned char bytes[4] = {};
		prop.m_ValueProxy(&value, nullptr, bytes);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(bytes[i], c.m_Expected[i]) << std::hex << c.m_nSent << " byte " << i;
	}
}

TEST(RecvProxiesTest, EnumerationsKeepTheirValueForOneOutsideTheirRange)
{
	// The count is an exclusive upper bound, so 0 to 3 are accepted and 4 is the first value
	// refused. The negative rows require a lower bound as well.
	constexpr int kCount = 4;
	const RecvPropDesc prop = MakeRecvPropEnum<kCount>("m_nKind", 0);
	const struct
	{
		int m_nReceived;
		bool m_bInRange;
	} cases[] = {{0, true}, {3, true}, {4, false}, {255, false}, {-1, false}, {INT32_MIN, false}};
	for (const auto &c : cases)
	{
		// The held 2 is in range but is not among the received values, so a stored 0 or 3 can be
		// told from a member left alone.
		constexpr int kHeld = 2;
		int member = kHeld;
		const RecvValue value = IntValue(prop, c.m_nReceived);
		prop.m_ValueProxy(&value, nullptr, &member);
		EXPECT_EQ(member, c.m_bInRange ? c.m_nReceived : kHeld) << c.m_nReceived;
		// The shared range check must agree with what the proxy did for the same value.
		EXPECT_EQ(IsReceivedEnumValue(&value, kCount), c.m_bInRange) << c.m_nReceived;
	}
}

TEST(RecvProxiesTest, TextKeepsOneCharacterLessThanItsBuffer)
{
	const struct
	{
		// The size counts the terminator: 4 leaves room for "abc" and 1 for the terminator alone.
		// A null text becomes an empty string. Sizes of zero or less must write nothing, not even
		// a terminator, so the prefilled text survives.
		int m_nBufferSize;
		const char *m_pszReceived;
		const char *m_pszExpected;
	} cases[] = {
		{4, "abcdef", "abc"},
		{4, "ab", "ab"},
		{4, nullptr, ""},
		{1, "abc", ""},
		{0, "abc", "xxxxxxx"},
		{-3, "abc", "xxxxxxx"},
	};
	for (const auto &c : cases)
	{
		char buffer[8];
		// Seven letters and the terminator fill all eight bytes, so an untouched buffer still
		// reads as a proper string.
		memcpy(buffer, "xxxxxxx", sizeof(buffer));
		RecvPropDesc prop = MakeRecvPropString("m_sz", 0, c.m_nBufferSize);
		RecvValue value;
		// The proxy receives no size argument, so the buffer size can reach it only through the
		// property the value points to.
		value.m_pProp = &prop;
		value.m_pszString = c.m_pszReceived;
		prop.m_ValueProxy(&value, nullptr, buffer);
		EXPECT_STREQ(buffer, c.m_pszExpected) << c.m_nBufferSize;
		// The byte just past the stated size must still hold its fill. Sizes of zero or less are
		// left out because a negative one would index before the buffer.
		if (c.m_nBufferSize > 0)
		{
			EXPECT_EQ(buffer[c.m_nBufferSize], 'x') << "wrote past the buffer of " << c.m_nBufferSize;
		}
	}
}

TEST(RecvProxiesTest, WireHandlesBecomeClientHandles)
{
	const struct
	{
		// The low 11 bits hold the entry and the next 10 the serial, so 5 | 3 << 11 is 6149. Only
		// all 21 bits set means no entity: entry 2047 with serial 1022, and entry 2046 with serial
		// 1023, are both still valid.
		int m_nWire;
		bool m_bValid;
		int m_nEntry;
		int m_nSerial;
	} cases[] = {
		{0x1FFFFF, false, 0, 0},
		{-1, false, 0, 0},
		{5 | 3 << 11, true, 5, 3},
		{2047 | 1022 << 11, true, 2047, 1022},
		{2046 | 1023 << 11, true, 2046, 1023},
		{0, true, 0, 0},
		// Bits past the 21 the wire carries are not part of the handle.
		{1 << 21 | 9 | 1 << 11, true, 9, 1},
	};
	RecvPropDesc handleProp = MakeRecvPropEHandle("m_hOwner", 0);
	EXPECT_EQ(handleProp.m_RecvKind, RECVPROP_INT);
	RecvPropDesc parentProp = MakeRecvPropEHandle("moveparent", 0, RecvProxy_IntToMoveParent);
	for (const RecvPropDesc *pProp : {&handleProp, &parentProp})
	{
		for (const auto &c : cases)
		{
			// Starting from a filled handle shows that the invalid rows really overwrite the
			// member and do not just leave a default behind.
			CEntityHandleBase handle(77, 77);
			RecvValue value = IntValue(*pProp, c.m_nWire);
			pProp->m_ValueProxy(&value, nullptr, &handle);
			ASSERT_EQ(handle.IsValid(), c.m_bValid) << pProp->m_pName << " " << c.m_nWire;
			if (!c.m_bValid)
				continue;
			EXPECT_EQ(handle.GetEntryIndex(), c.m_nEntry);
			EXPECT_EQ(handle.GetSerialNumber(), c.m_nSerial);
		}
		// Index 1 with serial 1 on the wire: the serial moves above the client's 12 index bits.
		CEntityHandleBase handle;
		RecvValue value = IntValue(*pProp, 0x000801);
		pProp->m_ValueProxy(&value, nullptr, &handle);
		EXPECT_EQ(handle.ToInt(), 0x1001u) << pProp->m_pName;
	}
}

TEST(RecvProxiesTest, PredictableIdKeepsAllThirtyTwoBits)
{
	RecvPropDesc prop = MakeRecvPropPredictableId("m_PredictableID", 0);
	EXPECT_EQ(prop.m_ValueProxy, RecvProxy_IntToPredictableId);
	uint32_t id = 0;
	// The top bit is set, so the value is negative as an int. Its bit pattern must come through
	// unchanged.
	RecvValue value = IntValue(prop, static_cast<int>(0x80000001u));
	prop.m_ValueProxy(&value, nullptr, &id);
	EXPECT_EQ(id, 0x80000001u);
}

TEST(RecvProxiesTest, MinusOneFieldsWrapAtTheEndsOfTheirWidth)
{
	const struct
	{
		int m_nSize;
		RecvValueProxyFn m_Proxy;
		int32_t m_nSent;
		// The subtraction wraps within the member's width: INT16_MIN less one is -32769, whose low
		// 16 bits read as 32767. In 32 bits the lowest value wraps to INT32_MAX, which plain
		// signed arithmetic does not guarantee in C++.
		int32_t m_nExpected;
	} cases[] = {
		// A clip of 0 on the wire is no clip.
		{4, RecvProxy_IntMinusOne, 0, -1},
		{4, RecvProxy_IntMinusOne, 1, 0},
		{4, RecvProxy_IntMinusOne, INT32_MAX, INT32_MAX - 1},
		{4, RecvProxy_IntMinusOne, INT32_MIN, INT32_MAX},
		{2, RecvProxy_IntMinusOne16, 0, -1},
		{2, RecvProxy_IntMinusOne16, 256, 255},
		{2, RecvProxy_IntMinusOne16, INT16_MIN, INT16_MAX},
	};
	for (const auto &c : cases)
	{
		const RecvPropDesc prop = MakeRecvPropIntMinusOne("m_iClip1", 0, c.m_nSize, c.m_Proxy);
		EXPECT_EQ(prop.m_RecvKind, RECVPROP_INT);
		EXPECT_EQ(prop.m_nFlags, 0);
		// The member's neighbours keep their bytes.
		uint8_t bytes[8];
		memset(bytes, 0xAA, sizeof(bytes));
		const RecvValue value = IntValue(prop, c.m_nSent);
		prop.m_ValueProxy(&value, nullptr, &bytes[2]);
		int32_t nStored = 0;
		if (c.m_nSize == 2)
		{
			// Reading through an int16_t extends the sign, so stored bytes 0xFFFF compare as -1
			// and not 65535.
			int16_t nShort = 0;
			memcpy(&nShort, &bytes[2], sizeof(nShort));
			nStored = nShort;
		}
		else
			memcpy(&nStored, &bytes[2], sizeof(nStored));
		EXPECT_EQ(nStored, c.m_nExpected) << c.m_nSize << " " << c.m_nSent;
		EXPECT_EQ(bytes[1], 0xAA);
		EXPECT_EQ(bytes[2 + c.m_nSize], 0xAA) << c.m_nSize;
	}
	// A clip builder without a proxy of its own takes the 32-bit one.
	EXPECT_EQ(MakeRecvPropIntMinusOne("m_iClip2", 0).m_ValueProxy, RecvProxy_IntMinusOne);
}

// Stands for an entity whose interpolation amounts depend on the flag.
struct CFlagEntity
{
	// Counts the calls, so the test can tell a reapplied amount from a flag that was merely
	// stored.
	void UpdateInterpolationAmounts() { ++m_nUpdates; }

	bool m_bSimulatedEveryTick = false;
	int m_nUpdates = 0;
};

TEST(RecvProxiesTest, InterpolationFlagReappliesAmountsOnlyWhenItChanges)
{
	RecvPropDesc prop =
		MakeRecvPropInt("m_bSimulatedEveryTick", 0, 1, 0, RecvProxy_InterpolationFlag<CFlagEntity>);
	CFlagEntity entity;
	const struct
	{
		int m_nReceived;
		bool m_bExpected;
		// A running total, since one entity lives through all the steps. The first 0 matches the
		// initial false and adds nothing, 1 raises it to 1, the second 1 and the 7 are still true
		// and add nothing, and the last 0 raises it to 2.
		int m_nUpdates;
	} steps[] = {{0, false, 0}, {1, true, 1}, {1, true, 1}, {7, true, 1}, {0, false, 2}};
	for (const auto &step : steps)
	{
		RecvValue value = IntValue(prop, step.m_nReceived);
		prop.m_ValueProxy(&value, &entity, &entity.m_bSimulatedEveryTick);
		EXPECT_EQ(entity.m_bSimulatedEveryTick, step.m_bExpected);
		EXPECT_EQ(entity.m_nUpdates, step.m_nUpdates);
	}
}
} // namespace
