/*
 * Fills SendProp records for the different kinds of networked member. The float, vector and angle
 * builders go through MakeScaledProp, which checks the bit count and works out the quantising
 * multiplier; the others start from MakeNamedProp or from another builder. A null value or table
 * proxy argument is replaced by the kind's standard one before it is stored. Names, tables and
 * proxies are kept as plain pointers, so what they point to must outlive the record.
 */
#include "ostrum1/network/sendpropbuilders.h"

#include "ostrum0/dbg.h"
#include "ostrum1/network/sendproxies.h"

#include <cmath>
#include <cstdint>

namespace
{
// The engine's own encodings need no bit count.
constexpr int SENDFLAGS_WITHOUT_BITS = SENDFLAG_COORD | SENDFLAG_NOSCALE | SENDFLAG_NORMAL;
// The widest bit count a property can ask for.
constexpr int SENDPROP_MAX_BITS = 63;

bool IsValidBitCount(int nBits)
{
	return nBits >= 0 && nBits <= SENDPROP_MAX_BITS;
}

// The scaled kinds shift by their bit count: one outside 0..63 is a fault in the
// table's set-up, and it stops the library there.
void CheckBitCount(const char *pszName, int nBits)
{
	if (!IsValidBitCount(nBits))
		Error("Send property %s has %d bits (0 to %d)\n", pszName ? pszName : "", nBits, SENDPROP_MAX_BITS);
}

// The shift is done in 64 bits so that a count of 32 yields 4294967296; nBits must already be
// within 0 to 63.
float BitRangeTop(int nBits)
{
	return static_cast<float>(uint64_t(1) << nBits);
}

// The product is taken in float and only then widened, so the test sees the same rounding that
// could push the top of the range too high.
bool FitsHighValue(float flMultiplier, float flRange, double flHighValue)
{
	double flProduct = flMultiplier * flRange;
	return std::trunc(flProduct) <= flHighValue && flProduct <= flHighValue;
}

// Sizes other than 2 and 4 fall back to the 8-bit proxy.
SendVarProxyFn DefaultIntProxy(int nSizeOfVar)
{
	if (nSizeOfVar == 2)
		return NetProxy_Int16;
	if (nSizeOfVar == 4)
		return NetProxy_Int32;
	return NetProxy_Int8;
}

// Matches by function pointer, so a standard signed proxy passed explicitly is swapped too, while
// a custom proxy is kept unchanged.
SendVarProxyFn UnsignedTwin(SendVarProxyFn proxy)
{
	if (proxy == NetProxy_Int8)
		return NetProxy_UInt8;
	if (proxy == NetProxy_Int16)
		return NetProxy_UInt16;
	if (proxy == NetProxy_Int32)
		return NetProxy_UInt32;
	return proxy;
}

SendProp MakeNamedProp(SendPropKind kind, const char *pszName, int nOffset, int nFlags, SendVarProxyFn proxy)
{
	SendProp prop;
	prop.m_PropKind = kind;
	prop.m_pName = pszName;
	prop.m_nOffset = nOffset;
	prop.m_nFlags = nFlags;
	prop.m_ValueProxy = proxy;
	return prop;
}

// Vectors and the two angle kinds share one rule set: 32 bits are a raw float.
SendProp MakeScaledProp(SendPropKind kind, const char *pszName, int nOffset, int nBits, int nFlags, float flLow,
						float flHigh, SendVarProxyFn proxy)
{
	CheckBitCount(pszName, nBits);
	// The flag is stored in the record, where the float and vector builders look for it
	// afterwards.
	if (nBits == 32)
		nFlags |= SENDFLAG_NOSCALE;
	SendProp prop = MakeNamedProp(kind, pszName, nOffset, nFlags, proxy);
	prop.m_nBitCount = nBits;
	prop.m_flLow = flLow;
	prop.m_flHigh = flHigh;
	prop.m_flQuantScale = SendPropHighLowMultiplier(nBits, flHigh - flLow);
	return prop;
}
} // namespace

// Divides the highest integer by the range, then lowers the result until the range's top no longer
// exceeds that integer. With 32 bits and a range of 1, the float quotient rounds to 4294967296,
// above 4294967294, so the 0.9999 squeeze is used. An invalid bit count returns 0, and so does a
// zero range, because its product is not a number and fails each comparison.
float SendPropHighLowMultiplier(int nBits, float flRange)
{
	if (!IsValidBitCount(nBits))
		return 0.0f;
	uint32_t nHighValue = nBits == 32 ? 0xFFFFFFFEu : static_cast<uint32_t>((uint64_t(1) << nBits) - 1);
	double flHighValue = nHighValue;
	float flMultiplier = static_cast<float>(nHighValue) / flRange;
	if (FitsHighValue(flMultiplier, flRange, flHighValue))
		return flMultiplier;

	// Float rounding can carry the top of the range past the highest integer; squeeze until it fits.
	static const float s_Squeeze[] = {0.9999f, 0.99f, 0.9f, 0.8f, 0.7f};
	for (float flSqueeze : s_Squeeze)
	{
		float flTry = flMultiplier * flSqueeze;
		if (FitsHighValue(flTry, flRange, flHighValue))
			return flTry;
	}
	return 0.0f;
}

SendProp MakeSendPropInt(const char *pszName, int nOffset, int nSizeOfVar, int nBits, int nFlags,
						 SendVarProxyFn proxy)
{
	if (!proxy)
		proxy = DefaultIntProxy(nSizeOfVar);
	if (nFlags & SENDFLAG_UNSIGNED)
		proxy = UnsignedTwin(proxy);
	SendProp prop = MakeNamedProp(SENDPROP_INT, pszName, nOffset, nFlags, proxy);
	// Zero or a negative count means the whole variable: a size of 2 gives 16 bits.
	prop.m_nBitCount = nBits > 0 ? nBits : nSizeOfVar * 8;
	return prop;
}

SendProp MakeSendPropFloat(const char *pszName, int nOffset, int, int nBits, int nFlags, float flLow, float flHigh,
						   SendVarProxyFn proxy)
{
	// Must come before BitRangeTop, whose shift is undefined for a count outside the range.
	CheckBitCount(pszName, nBits);
	if (flHigh == SENDPROP_DEFAULT_HIGH)
		flHigh = BitRangeTop(nBits);

	// One step is the range divided by 1 << bits. With 8 bits and the default range 0 to 256 the
	// step is 1, so rounding down makes the high bound 255 and the multiplier exactly 1. If both
	// rounding flags are set, rounding down wins.
	float flStep = (flHigh - flLow) / BitRangeTop(nBits);
	if (nFlags & SENDFLAG_ROUNDDOWN)
		flHigh -= flStep;
	else if (nFlags & SENDFLAG_ROUNDUP)
		flLow += flStep;

	SendProp prop = MakeScaledProp(SENDPROP_FLOAT, pszName, nOffset, nBits, nFlags, flLow, flHigh,
								   proxy ? proxy : NetProxy_Float);
	// Tests the record's flags, not nFlags, because MakeScaledProp may have added SENDFLAG_NOSCALE
	// for 32 bits.
	if (prop.m_nFlags & SENDFLAGS_WITHOUT_BITS)
		prop.m_nBitCount = 0;
	return prop;
}

SendProp MakeSendPropVector(const char *pszName, int nOffset, int, int nBits, int nFlags, float flLow, float flHigh,
							SendVarProxyFn proxy)
{
	SendProp prop = MakeScaledProp(SENDPROP_VECTOR, pszName, nOffset, nBits, nFlags, flLow, flHigh,
								   proxy ? proxy : NetProxy_Vector);
	if (prop.m_nFlags & SENDFLAGS_WITHOUT_BITS)
		prop.m_nBitCount = 0;
	return prop;
}

SendProp MakeSendPropAngle(const char *pszName, int nOffset, int, int nBits, int nFlags, SendVarProxyFn proxy)
{
	// Unlike the float builder, this keeps the bit count even when 32 bits turn on
	// SENDFLAG_NOSCALE.
	return MakeScaledProp(SENDPROP_FLOAT, pszName, nOffset, nBits, nFlags, 0.0f, 360.0f,
						  proxy ? proxy : NetProxy_Angle16);
}

SendProp MakeSendPropAngles(const char *pszName, int nOffset, int, int nBits, int nFlags, SendVarProxyFn proxy)
{
	return MakeScaledProp(SENDPROP_VECTOR, pszName, nOffset, nBits, nFlags, 0.0f, 360.0f,
						  proxy ? proxy : NetProxy_Angles16);
}

SendProp MakeSendPropString(const char *pszName, int nOffset, int, int nFlags, SendVarProxyFn proxy)
{
	return MakeNamedProp(SENDPROP_STRING, pszName, nOffset, nFlags, proxy ? proxy : NetProxy_CharBuffer);
}

SendProp MakeSendPropDataTable(const char *pszName, int nOffset, SendPropTable *pTable, SendTableProxyFn proxy)
{
	if (!proxy)
		proxy = NetProxy_TablePassThrough;
	// The flag is derived from the final proxy, so the default set above is covered as well.
	SendProp prop = MakeNamedProp(SENDPROP_DATATABLE, pszName, nOffset,
								  IsPassThroughTableProxy(proxy) ? SENDFLAG_PASSTHROUGH : 0, nullptr);
	prop.m_TableProxy = proxy;
	prop.m_pChildTable = pTable;
	return prop;
}

SendProp MakeSendPropArray(int nElements, int nElementStride, const char *pszName,
						   ArrayLengthSendProxyFn lengthProxy)
{
	// The offset stays 0 because the element property before this one describes where the data is.
	SendProp prop = MakeNamedProp(SENDPROP_ARRAY, pszName, 0, 0, NetProxy_Empty);
	prop.m_nElementCount = nElements;
	prop.m_nElementStride = nElementStride;
	prop.m_LengthProxy = lengthProxy;
	return prop;
}

SendProp MakeSendPropExclude(const char *pszTableName, const char *pszPropName)
{
	// No data is read for an exclusion: the record only pairs the property's name with the table's
	// name in m_pSecondName.
	SendProp prop = MakeNamedProp(SENDPROP_INT, pszPropName, 0, SENDFLAG_EXCLUDE, nullptr);
	prop.m_pSecondName = pszTableName;
	return prop;
}

SendProp MakeSendPropPlaceholder()
{
	return MakeSendPropInt("should_never_see_this", 0, 4, -1, 0, nullptr);
}
