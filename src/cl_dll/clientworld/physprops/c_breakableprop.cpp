// The breakable prop's network class "CBreakableProp" with its receive table
// "DT_BreakableProp".
#include "cl_dll/clientworld/physprops/c_breakableprop.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/fades.h"

#include <cstddef>

namespace
{
// A breakable prop can be damaged.
constexpr uint8_t BREAKABLE_PROP_TAKE_DAMAGE = 2;
} // namespace

// The standard only conditionally supports offsetof on classes like this one with virtual
// functions, so GCC would warn on each entry below; the push keeps the silence to this table.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_BreakableProp, DT_BaseAnimating)
	MakeRecvPropFloat("m_fadeMinDist", static_cast<int>(offsetof(C_BreakableProp, m_fadeMinDist))),
	MakeRecvPropFloat("m_fadeMaxDist", static_cast<int>(offsetof(C_BreakableProp, m_fadeMaxDist))),
	MakeRecvPropFloat("m_flFadeScale", static_cast<int>(offsetof(C_BreakableProp, m_flFadeScale))),
RECEIVE_TABLE_END(DT_BreakableProp);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_BreakableProp, DT_BreakableProp, CBreakableProp)

C_BreakableProp::C_BreakableProp()
{
	m_takedamage = BREAKABLE_PROP_TAKE_DAMAGE;
}

unsigned char C_BreakableProp::GetClientSideFade()
{
	// The received distances and scale are read afresh on each call, so a network update or
	// SetFadeMinMax takes effect at the next query.
	return ComputeEntityFade(this, m_fadeMinDist, m_fadeMaxDist, m_flFadeScale);
}

void C_BreakableProp::SetFadeMinMax(float fadeMinDist, float fadeMaxDist)
{
	// Both distances are stored as given, without ordering or clamping, and the fade scale stays
	// as it was.
	m_fadeMinDist = fadeMinDist;
	m_fadeMaxDist = fadeMaxDist;
}
