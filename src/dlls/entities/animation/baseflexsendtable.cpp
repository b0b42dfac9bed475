// The flex entity's network table "DT_BaseFlex" and its network class
// "CBaseFlex": the overlay entity's table, the 64 flex weights, the blink
// signal, the look target and the view offset at full precision.
#include "dlls/entities/animation/baseflex.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseAnimatingOverlay;

namespace
{
constexpr int NUM_FLEX_WEIGHT_BITS = 12;
} // namespace

#define FLEX_OFFSET(member) static_cast<int>(offsetof(CBaseFlex, member))

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BaseFlex)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimatingOverlay),
	MakeSendPropArrayAsTable("m_flexWeight", FLEX_OFFSET(m_flexWeight), sizeof(float), MAX_FLEX_CONTROLLERS,
							 MakeSendPropFloat("m_flexWeight", 0, sizeof(float), NUM_FLEX_WEIGHT_BITS,
											   SENDFLAG_ROUNDDOWN, 0.0f, 1.0f)),
	MakeSendPropInt("m_blinktoggle", FLEX_OFFSET(m_blinktoggle), sizeof(int), 1, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_viewtarget", FLEX_OFFSET(m_viewtarget), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	MakeSendPropFloat("m_vecViewOffset[0]", FLEX_OFFSET(m_vecViewOffset), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_vecViewOffset[1]", FLEX_OFFSET(m_vecViewOffset) + static_cast<int>(sizeof(float)),
					  sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_vecViewOffset[2]", FLEX_OFFSET(m_vecViewOffset) + 2 * static_cast<int>(sizeof(float)),
					  sizeof(float), 0, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_BaseFlex);

_Pragma("GCC diagnostic pop")

#undef FLEX_OFFSET

SERVER_NETCLASS_REGISTER(CBaseFlex, DT_BaseFlex)
