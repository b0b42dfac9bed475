// The single-property builders: bit counts, ranges, multipliers, flags and the
// proxies they choose.
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendproxies.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// The body is empty because the tests compare the address alone, to see whether a builder keeps a
// caller's proxy.
void OwnProxy(const SendProp *, const void *, const void *, NetValue *)
{
}

const void *OwnTableProxy(const SendProp *, const void *, const void *pData, CSendProxyRecipients *)
{
	return pData;
}

TEST(SendPropTest, DefaultRecord)
{
	SendProp prop;
	EXPECT_EQ(prop.m_PropKind, SENDPROP_INT);
	EXPECT_EQ(prop.m_pName, nullptr);
	EXPECT_EQ(prop.m_pSecondName, nullptr);
	EXPECT_EQ(prop.m_ValueProxy, nullptr);
	EXPECT_EQ(prop.m_TableProxy, nullptr);
	EXPECT_EQ(prop.m_LengthProxy, nullptr);
	EXPECT_EQ(prop.m_nBitCount, 0);
	EXPECT_EQ(prop.m_flLow, 0.0f);
	EXPECT_EQ(prop.m_flHigh, 0.0f);
	EXPECT_EQ(prop.m_flQuantScale, 0.0f);
	EXPECT_EQ(prop.m_nFlags, 0);
	EXPECT_EQ(prop.m_nOffset, 0);
	// A plain property counts as one element. The array builder replaces both this and the stride.
	EXPECT_EQ(prop.m_nElementCount, 1);
	EXPECT_EQ(prop.m_nElementStride, -1);

	SendPropTable table;
	EXPECT_EQ(table.m_pProps, nullptr);
	EXPECT_EQ(table.m_nProps, 0);
	EXPECT_EQ(table.m_pszName, nullptr);
}

// The size, bits, flags and proxy handed to the integer builder, then the bits and proxy it should
// store. A null proxy asks the builder to choose one.
struct IntPropCase
{
	int m_nSize;
	int m_nBits;
	int m_nFlags;
	SendVarProxyFn m_Proxy;
	int m_nExpectedBits;
	SendVarProxyFn m_ExpectedProxy;
};

TEST(SendPropTest, IntBitsAndProxies)
{
	// A bit count of -1 or 0 stands for the full width of the field, so size 2 gives 16 bits; a
	// positive count is kept. A proxy left null is chosen by size and by the unsigned flag.
	const IntPropCase cases[] = {
		{4, -1, SENDFLAG_UNSIGNED, nullptr, 32, NetProxy_UInt32},
		{2, -1, 0, nullptr, 16, NetProxy_Int16},
		{2, 0, SENDFLAG_UNSIGNED, nullptr, 16, NetProxy_UInt16},
		{4, 11, 0, nullptr, 11, NetProxy_Int32},
		{1, -1, 0, nullptr, 8, NetProxy_Int8},
		{1, 1, SENDFLAG_UNSIGNED, nullptr, 1, NetProxy_UInt8},
		// Any size other than 2 and 4 reads one byte.
		{8, -1, 0, nullptr, 64, NetProxy_Int8},
		// A standard signed proxy given by the caller still gets its unsigned twin.
		{4, 21, SENDFLAG_UNSIGNED, NetProxy_Int32, 21, NetProxy_UInt32},
		// A caller's own proxy is kept.
		{4, 21, SENDFLAG_UNSIGNED, OwnProxy, 21, OwnProxy},
	};
	for (const IntPropCase &c : cases)
	{
		SendProp prop = MakeSendPropInt("m_nValue", 12, c.m_nSize, c.m_nBits, c.m_nFlags, c.m_Proxy);
		SCOPED_TRACE(testing::Message() << "size " << c.m_nSize << " bits " << c.m_nBits);
		EXPECT_EQ(prop.m_PropKind, SENDPROP_INT);
		EXPECT_STREQ(prop.m_pName, "m_nValue");
		EXPECT_EQ(prop.m_nOffset, 12);
		EXPECT_EQ(prop.m_nFlags, c.m_nFlags);
		EXPECT_EQ(prop.m_nBitCount, c.m_nExpectedBits);
		EXPECT_EQ(prop.m_ValueProxy, c.m_ExpectedProxy);
	}
}

// What the float builder is given and what it should store. The two differ where rounding moves an
// end of the range or where the value is sent without scaling.
struct FloatCase
{
	int m_nBits;
	int m_nFlags;
	float m_flLow;
	float m_flHigh;
	int m_nExpectedBits;
	int m_nExpectedFlags;
	float m_flExpectedLow;
	float m_flExpectedHigh;
};

TEST(SendPropTest, FloatRangeFlagsAndBits)
{
	// Rounding takes one step of range / 2^bits off an end: 10 / 256 is about 0.039, so round-down
	// lowers the top to about 9.961 and round-up lifts the bottom to 0.039. Asking for 32 bits
	// adds the no-scale flag. A value flagged as no-scale, coord or normal stores a bit count of
	// 0.
	const FloatCase cases[] = {
		{12, 0, 0.0f, SENDPROP_DEFAULT_HIGH, 12, 0, 0.0f, 4096.0f},
		{8, SENDFLAG_ROUNDDOWN, 0.0f, 10.0f, 8, SENDFLAG_ROUNDDOWN, 0.0f, 10.0f - 10.0f / 256.0f},
		{8, SENDFLAG_ROUNDUP, 0.0f, 10.0f, 8, SENDFLAG_ROUNDUP, 10.0f / 256.0f, 10.0f},
		// Round-down wins when both are asked for.
		{8, SENDFLAG_ROUNDDOWN | SENDFLAG_ROUNDUP, 0.0f, 10.0f, 8, SENDFLAG_ROUNDDOWN | SENDFLAG_ROUNDUP, 0.0f,
		 10.0f - 10.0f / 256.0f},
		{32, 0, 0.0f, 100.0f, 0, SENDFLAG_NOSCALE, 0.0f, 100.0f},
		{10, SENDFLAG_COORD, -5.0f, 5.0f, 0, SENDFLAG_COORD, -5.0f, 5.0f},
		{10, SENDFLAG_NORMAL, -1.0f, 1.0f, 0, SENDFLAG_NORMAL, -1.0f, 1.0f},
		{10, SENDFLAG_NOSCALE, 0.0f, 1.0f, 0, SENDFLAG_NOSCALE, 0.0f, 1.0f},
	};
	for (const FloatCase &c : cases)
	{
		SendProp prop = MakeSendPropFloat("m_flValue", 8, 4, c.m_nBits, c.m_nFlags, c.m_flLow, c.m_flHigh);
		SCOPED_TRACE(testing::Message() << "bits " << c.m_nBits << " flags " << c.m_nFlags);
		EXPECT_EQ(prop.m_PropKind, SENDPROP_FLOAT);
		EXPECT_EQ(prop.m_nBitCount, c.m_nExpectedBits);
		EXPECT_EQ(prop.m_nFlags, c.m_nExpectedFlags);
		EXPECT_FLOAT_EQ(prop.m_flLow, c.m_flExpectedLow);
		EXPECT_FLOAT_EQ(prop.m_flHigh, c.m_flExpectedHigh);
		// The multiplier comes from the bits asked for, as the stored count may be 0, and from the
		// range after rounding has moved its ends.
		EXPECT_EQ(prop.m_flQuantScale, SendPropHighLowMultiplier(c.m_nBits, prop.m_flHigh - prop.m_flLow));
		EXPECT_EQ(prop.m_ValueProxy, NetProxy_Float);
	}
}

TEST(SendPropTest, FloatMultiplierOfDefaultHigh)
{
	SendProp prop = MakeSendPropFloat("m_flValue", 0, 4, 12, 0, 0.0f, SENDPROP_DEFAULT_HIGH, OwnProxy);
	// The default high becomes 2^bits, here 4096, and twelve bits have 4095 as their largest
	// number.
	EXPECT_EQ(prop.m_flQuantScale, 4095.0f / 4096.0f);
	EXPECT_EQ(prop.m_ValueProxy, OwnProxy);
}

TEST(SendPropTest, HighLowMultiplier)
{
	// The multiplier is the largest number the bits can hold over the range: 255 / 255 = 1.
	EXPECT_EQ(SendPropHighLowMultiplier(8, 255.0f), 1.0f);
	EXPECT_EQ(SendPropHighLowMultiplier(12, 4096.0f), 4095.0f / 4096.0f);

	// 4294967294 becomes 2^32 as a float: the range's top would overflow, so
	// the first squeeze applies.
	float flMultiplier = SendPropHighLowMultiplier(32, 1.0f);
	EXPECT_EQ(flMultiplier, 4294967294.0f * 0.9999f);
	// Compared as doubles, because a float cannot hold 4294967294 and would round the limit itself
	// up to 2^32.
	EXPECT_LE(static_cast<double>(flMultiplier), 4294967294.0);

	// Nothing maps an empty range; the answer is 0, never a crash.
	EXPECT_EQ(SendPropHighLowMultiplier(8, 0.0f), 0.0f);
}

TEST(SendPropTest, ScaledBitCountOutsideTheShiftRangeStopsTheTableBuild)
{
	// The trap has to be in place before the builders run, so that a fatal error reaches the test
	// as an exception.
	testsupport::CFatalErrorTrap trap;
	// A 64-bit shift is defined for counts from 0 to 63. These values lie below that range, just
	// above it and far above it.
	for (int nBits : {-1, 64, 1000})
	{
		SCOPED_TRACE(nBits);
		EXPECT_THROW(MakeSendPropFloat("m_flBad", 0, 4, nBits, 0, 0.0f, 1.0f), testsupport::FatalError);
		EXPECT_THROW(MakeSendPropVector("m_vecBad", 0, 12, nBits, 0, 0.0f, 1.0f), testsupport::FatalError);
		EXPECT_THROW(MakeSendPropAngle("m_flBad", 0, 4, nBits), testsupport::FatalError);
		EXPECT_THROW(MakeSendPropAngles("m_angBad", 0, 12, nBits), testsupport::FatalError);
		// The multiplier function does not stop on such a count but answers 0; the fatal error
		// comes from the builders.
		EXPECT_EQ(SendPropHighLowMultiplier(nBits, 1.0f), 0.0f);
	}
	// The largest count that is accepted.
	EXPECT_EQ(MakeSendPropFloat("m_flWide", 0, 4, 63, 0, 0.0f, 1.0f).m_nBitCount, 63);
	// An unscaled float needs no steps, so its count of 0 passes.
	EXPECT_EQ(MakeSendPropFloat("m_flRaw", 0, 4, 0, SENDFLAG_NOSCALE).m_nBitCount, 0);
}

TEST(SendPropTest, VectorAndAngles)
{
	SendProp vector = MakeSendPropVector("m_vecVelocity", 16, 12, 12, 0, -2048.0f, 2048.0f);
	EXPECT_EQ(vector.m_PropKind, SENDPROP_VECTOR);
	EXPECT_EQ(vector.m_nBitCount, 12);
	EXPECT_EQ(vector.m_flHigh, 2048.0f);
	// The range from -2048 to 2048 is 4096 wide, and the multiplier depends on that width alone.
	EXPECT_EQ(vector.m_flQuantScale, SendPropHighLowMultiplier(12, 4096.0f));
	EXPECT_EQ(vector.m_ValueProxy, NetProxy_Vector);

	SendProp raw = MakeSendPropVector("m_vecOrigin", 0, 12, 32, 0, 0.0f, SENDPROP_DEFAULT_HIGH);
	EXPECT_EQ(raw.m_nBitCount, 0);
	EXPECT_EQ(raw.m_nFlags, SENDFLAG_NOSCALE);
	// The default high stays as it was given here, whereas the scaled 12-bit float above turned it
	// into 4096.
	EXPECT_EQ(raw.m_flHigh, SENDPROP_DEFAULT_HIGH);

	SendProp coord = MakeSendPropVector("m_vecOrigin", 0, 12, 10, SENDFLAG_COORD | SENDFLAG_FREQUENT, 0.0f, 1.0f);
	// Coord sending takes no bit count, so the 10 is dropped, while the unrelated frequent flag
	// stays.
	EXPECT_EQ(coord.m_nBitCount, 0);
	EXPECT_EQ(coord.m_nFlags, SENDFLAG_COORD | SENDFLAG_FREQUENT);

	SendProp angle = MakeSendPropAngle("m_flYaw", 4, 4, 13);
	EXPECT_EQ(angle.m_PropKind, SENDPROP_FLOAT);
	EXPECT_EQ(angle.m_nBitCount, 13);
	EXPECT_EQ(angle.m_flLow, 0.0f);
	// The caller gives no range for an angle: it is fixed at 0 to 360.
	EXPECT_EQ(angle.m_flHigh, 360.0f);
	EXPECT_EQ(angle.m_flQuantScale, SendPropHighLowMultiplier(13, 360.0f));
	EXPECT_EQ(angle.m_ValueProxy, NetProxy_Angle16);

	// An angle keeps its 32 bits beside the raw-float flag.
	SendProp angles = MakeSendPropAngles("m_angRotation", 4, 12, 32, SENDFLAG_FREQUENT);
	EXPECT_EQ(angles.m_PropKind, SENDPROP_VECTOR);
	EXPECT_EQ(angles.m_nBitCount, 32);
	EXPECT_EQ(angles.m_nFlags, SENDFLAG_FREQUENT | SENDFLAG_NOSCALE);
	EXPECT_EQ(angles.m_ValueProxy, NetProxy_Angles16);
}

TEST(SendPropTest, StringDataTableArrayAndExclude)
{
	SendProp string = MakeSendPropString("m_szName", 40, 64);
	EXPECT_EQ(string.m_PropKind, SENDPROP_STRING);
	EXPECT_EQ(string.m_nOffset, 40);
	EXPECT_EQ(string.m_ValueProxy, NetProxy_CharBuffer);

	SendPropTable child;
	// The pass-through flag follows the proxy that ends up in the property, not whether the caller
	// named one. Null falls back to the plain pass-through proxy, and a caller's own proxy gets no
	// flag.
	const struct
	{
		SendTableProxyFn m_Proxy;
		SendTableProxyFn m_ExpectedProxy;
		int m_nExpectedFlags;
	} tableCases[] = {
		{nullptr, NetProxy_TablePassThrough, SENDFLAG_PASSTHROUGH},
		{NetProxy_TablePassThrough, NetProxy_TablePassThrough, SENDFLAG_PASSTHROUGH},
		{NetProxy_TableThroughPointer, NetProxy_TableThroughPointer, SENDFLAG_PASSTHROUGH},
		{OwnTableProxy, OwnTableProxy, 0},
	};
	for (const auto &c : tableCases)
	{
		SendProp table = MakeSendPropDataTable("m_Collision", 24, &child, c.m_Proxy);
		EXPECT_EQ(table.m_PropKind, SENDPROP_DATATABLE);
		EXPECT_EQ(table.m_pChildTable, &child);
		EXPECT_EQ(table.m_nOffset, 24);
		EXPECT_EQ(table.m_TableProxy, c.m_ExpectedProxy);
		EXPECT_EQ(table.m_nFlags, c.m_nExpectedFlags);
	}

	auto length = [](const void *) { return 2; };
	SendProp array = MakeSendPropArray(5, 4, "m_nAmmo", length);
	EXPECT_EQ(array.m_PropKind, SENDPROP_ARRAY);
	EXPECT_EQ(array.m_nElementCount, 5);
	EXPECT_EQ(array.m_nElementStride, 4);
	// The lambda captures nothing, so it converts to a plain function pointer. The cast names that
	// type for the comparison.
	EXPECT_EQ(array.m_LengthProxy, static_cast<ArrayLengthSendProxyFn>(length));
	EXPECT_EQ(array.m_ValueProxy, NetProxy_Empty);

	SendProp exclude = MakeSendPropExclude("DT_BaseEntity", "m_vecOrigin");
	EXPECT_EQ(exclude.m_nFlags, SENDFLAG_EXCLUDE);
	// The table's name is the first argument but lands in the second name; the property to leave
	// out takes the usual name field.
	EXPECT_STREQ(exclude.m_pSecondName, "DT_BaseEntity");
	EXPECT_STREQ(exclude.m_pName, "m_vecOrigin");

	SendProp placeholder = MakeSendPropPlaceholder();
	EXPECT_STREQ(placeholder.m_pName, "should_never_see_this");
	EXPECT_EQ(placeholder.m_nBitCount, 32);
	EXPECT_EQ(placeholder.m_ValueProxy, NetProxy_Int32);
}

TEST(SendPropTest, ArrayLengthBits)
{
	// The bits must hold every length from 0 up to and including the element count. Three elements
	// have four lengths and fit 2 bits, four have five and need 3, and 256 need 9 where 255 need
	// 8.
	const int cases[][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {8, 4}, {255, 8}, {256, 9}};
	for (const auto &c : cases)
	{
		SendProp array = MakeSendPropArray(c[0], 4, "m_nAmmo");
		EXPECT_EQ(array.GetNumArrayLengthBits(), c[1]) << c[0];
	}
}

TEST(SendPropTest, CopyKeepsEveryField)
{
	SendPropTable child;
	SendProp original = MakeSendPropVector("m_vecOrigin", 8, 12, 10, SENDFLAG_FREQUENT, -1.0f, 1.0f);
	// The vector builder is given none of these, so they are set by hand to values a default
	// record does not have; a copy that skipped one would show it.
	original.m_pChildTable = &child;
	original.m_pSecondName = "DT_Test";
	original.m_nElementCount = 7;

	SendProp copy(original);
	// Built first and assigned afterwards, so this goes through the assignment operator and not
	// the copy constructor.
	SendProp assigned;
	assigned = original;
	for (const SendProp *pProp : {&copy, &assigned})
	{
		EXPECT_EQ(pProp->m_PropKind, original.m_PropKind);
		// The pointers themselves are compared: copies share the names and the child table with
		// the original, so what they point to must outlive every copy.
		EXPECT_EQ(pProp->m_pName, original.m_pName);
		EXPECT_EQ(pProp->m_pSecondName, original.m_pSecondName);
		EXPECT_EQ(pProp->m_nBitCount, original.m_nBitCount);
		EXPECT_EQ(pProp->m_flQuantScale, original.m_flQuantScale);
		EXPECT_EQ(pProp->m_pChildTable, &child);
		EXPECT_EQ(pProp->m_nElementCount, 7);
		EXPECT_EQ(pProp->m_ValueProxy, NetProxy_Vector);
	}
}
} // namespace
