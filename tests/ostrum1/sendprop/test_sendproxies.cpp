// The standard value and table proxies and the record of eight the engine asks for.
#include "ostrum1/network/sendproxies.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
// Runs one integer proxy with null property and struct pointers, so the proxies tested here have
// to work from the member pointer alone. The answer is read from the signed m_nValue slot, which
// makes a large unsigned 32-bit result come back as its negative bit pattern.
int IntThrough(SendVarProxyFn proxy, const void *pMember)
{
	NetValue value;
	proxy(nullptr, nullptr, pMember, &value);
	return value.m_nValue;
}

TEST(SendProxyTest, IntegersWidenBySign)
{
	int8_t nByte = -2;
	// The same bits as nByte, so only the kind of widening tells -2 from 254.
	uint8_t nUByte = 0xFE;
	int16_t nShort = -300;
	uint16_t nUShort = 0xFFFE;
	int32_t nInt = -70000;
	uint32_t nUInt = 0xFFFFFFFF;
	EXPECT_EQ(IntThrough(NetProxy_Int8, &nByte), -2);
	EXPECT_EQ(IntThrough(NetProxy_UInt8, &nUByte), 254);
	EXPECT_EQ(IntThrough(NetProxy_Int16, &nShort), -300);
	EXPECT_EQ(IntThrough(NetProxy_UInt16, &nUShort), 65534);
	EXPECT_EQ(IntThrough(NetProxy_Int32, &nInt), -70000);
	// All ones in the signed slot reads as -1; the cast back recovers the unsigned value for the
	// comparison.
	EXPECT_EQ(static_cast<uint32_t>(IntThrough(NetProxy_UInt32, &nUInt)), 0xFFFFFFFFu);

	// A byte member read by the byte proxies leaves the bytes beside it alone.
	uint8_t bytes[4] = {0x80, 0x7F, 0x7F, 0x7F};
	// The first byte alone gives -128 or 128. A 16-bit little-endian read would take in the
	// neighbour and give 0x7F80, which is 32640.
	EXPECT_EQ(IntThrough(NetProxy_Int8, bytes), -128);
	EXPECT_EQ(IntThrough(NetProxy_UInt8, bytes), 128);
}

TEST(SendProxyTest, FloatsVectorsAndText)
{
	float flValue = 2.5f;
	NetValue value;
	NetProxy_Float(nullptr, nullptr, &flValue, &value);
	EXPECT_EQ(value.m_flValue, 2.5f);

	float vector[3] = {1.0f, -2.0f, 3.0f};
	NetProxy_Vector(nullptr, nullptr, vector, &value);
	EXPECT_EQ(value.m_vecValue[0], 1.0f);
	EXPECT_EQ(value.m_vecValue[1], -2.0f);
	EXPECT_EQ(value.m_vecValue[2], 3.0f);

	char name[8] = "door";
	NetProxy_CharBuffer(nullptr, nullptr, name, &value);
	// Compares addresses, not characters: the value points at the member itself, so it is good
	// only as long as that memory is.
	EXPECT_EQ(value.m_pszValue, name);
}

TEST(SendProxyTest, AnglesAreSentInZeroTo360)
{
	// The proxy answers in whole units of 360/65536 degrees, cut toward zero and wrapped to 16
	// bits. -1 degree is -182 units, which wraps to 65354 and reads back as 359.000244140625. 90
	// and 360 degrees land one unit low, on 16383 and 65535, so 360 does not wrap to 0. 720.5
	// degrees is 131163 units and keeps 91 of them after the mask.
	const float cases[][2] = {
		{0.0f, 0.0f},
		{-1.0f, 359.000244140625f},
		{90.0f, 16383 * 0.0054931640625f},
		{360.0f, 65535 * 0.0054931640625f},
		{720.5f, (131163 & 0xFFFF) * 0.0054931640625f},
		// Beyond what 64 bits hold: 0 units rather than undefined behaviour.
		{3.0e38f, 0.0f},
	};
	for (const auto &c : cases)
	{
		NetValue value;
		NetProxy_Angle16(nullptr, nullptr, &c[0], &value);
		// Exact comparison works because the unit is 45/8192: the largest numerator, 65535 * 45 =
		// 2949075, still fits a float's 24 bits.
		EXPECT_EQ(value.m_flValue, c[1]) << c[0];
	}

	float angles[3] = {-1.0f, 0.0f, 90.0f};
	NetValue value;
	NetProxy_Angles16(nullptr, nullptr, angles, &value);
	EXPECT_EQ(value.m_vecValue[0], 359.000244140625f);
	EXPECT_EQ(value.m_vecValue[1], 0.0f);
	EXPECT_EQ(value.m_vecValue[2], 16383 * 0.0054931640625f);
}

TEST(SendProxyTest, TableProxies)
{
	int nMember = 0;
	const int *pPointer = &nMember;
	CSendProxyRecipients recipients;
	EXPECT_EQ(NetProxy_TablePassThrough(nullptr, nullptr, &nMember, &recipients), &nMember);
	// The member is itself a pointer, so the proxy gets its address and follows it once to reach
	// nMember.
	EXPECT_EQ(NetProxy_TableThroughPointer(nullptr, nullptr, &pPointer, &recipients), &nMember);
	EXPECT_TRUE(IsPassThroughTableProxy(NetProxy_TablePassThrough));
	// Following a pointer still counts as passing through. This answer goes with
	// SENDFLAG_PASSTHROUGH, which the sample table's m_pLinked property carries and m_Inner, with
	// its own proxy, does not.
	EXPECT_TRUE(IsPassThroughTableProxy(NetProxy_TableThroughPointer));
	EXPECT_FALSE(IsPassThroughTableProxy(nullptr));
}

TEST(SendProxyTest, StandardRecordInOrder)
{
	const CStandardSendProxies *pProxies = GetStandardSendProxies();
	ASSERT_NE(pProxies, nullptr);
	// Swapping two proxies of the same function type, such as the signed and unsigned byte ones,
	// would still compile; comparing field by field is what catches it.
	EXPECT_EQ(pProxies->m_pfnInt8, NetProxy_Int8);
	EXPECT_EQ(pProxies->m_pfnInt16, NetProxy_Int16);
	EXPECT_EQ(pProxies->m_pfnInt32, NetProxy_Int32);
	EXPECT_EQ(pProxies->m_pfnUInt8, NetProxy_UInt8);
	EXPECT_EQ(pProxies->m_pfnUInt16, NetProxy_UInt16);
	EXPECT_EQ(pProxies->m_pfnUInt32, NetProxy_UInt32);
	EXPECT_EQ(pProxies->m_pfnFloat, NetProxy_Float);
	EXPECT_EQ(pProxies->m_pfnVector, NetProxy_Vector);
}

TEST(SendProxyRecipientsTest, NarrowingAndSlotsOutsideTheRange)
{
	CSendProxyRecipients recipients;
	// A fresh set holds everyone, so a table proxy only has to act when it wants to narrow the
	// set.
	EXPECT_TRUE(recipients.IsRecipient(0));
	EXPECT_TRUE(recipients.IsRecipient(CSendProxyRecipients::MAX_RECIPIENTS - 1));

	recipients.SetOnly(3);
	EXPECT_TRUE(recipients.IsRecipient(3));
	EXPECT_FALSE(recipients.IsRecipient(2));

	// Slots just below and just above the range are ignored when set and answered with false when
	// asked.
	recipients.SetRecipient(-1);
	recipients.SetRecipient(CSendProxyRecipients::MAX_RECIPIENTS);
	EXPECT_FALSE(recipients.IsRecipient(-1));
	EXPECT_FALSE(recipients.IsRecipient(CSendProxyRecipients::MAX_RECIPIENTS));

	recipients.ClearRecipient(3);
	// Slot 3 was the last one left, so an empty set here also shows that the two out-of-range
	// calls set no other bit.
	EXPECT_FALSE(recipients.HasAny());
}
} // namespace
