// The animated entity's network tables "DT_BaseAnimating" and
// "DT_ServerAnimationData", and its network class "CBaseAnimating".
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/entitysendprops.h"
#include "game_shared/animation/animationlimits.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

// Lays out the animated entity's state for the client, one entry per member with its offset, size
// and bit width. The cycle sits in a nested table of its own so that a proxy can decide, per
// entity, whether it is sent, while the other members go without that test. The base entity's
// table is embedded first.
extern SendPropTable DT_BaseEntity;

namespace
{
// The skin is sent without SENDFLAG_UNSIGNED, so one of the ten bits is the sign and the range is
// -512 to 511.
constexpr int NUM_SKIN_BITS = 10;
constexpr int NUM_POSEPARAM_BITS = 11;
constexpr int NUM_BONECTRL_BITS = 11;
// The parities only the engine reads as frequent changes.
constexpr int PARITY_FLAGS = SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT;

// The cycle travels only while the server animates the entity; once the client
// animates it itself, it keeps its own.
const void *SendProxy_ServerAnimationData(const SendProp *, const void *pStruct, const void *pData,
										  CSendProxyRecipients *)
{
	// The cast drops const only to call GetBaseAnimating. The data pointer is handed back unmoved
	// because the nested table's offset already counts from the start of the entity; a null answer
	// withholds the table.
	const CBaseAnimating *pAnimating = const_cast<CBaseEntity *>(static_cast<const CBaseEntity *>(pStruct))->GetBaseAnimating();
	return pAnimating && !pAnimating->IsUsingClientSideAnimation() ? pData : nullptr;
}
} // namespace

// Offsets follow the class layout by themselves, but the sizes beside them are written by hand and
// must change with a member's type.
#define ANIMATING_OFFSET(member) static_cast<int>(offsetof(CBaseAnimating, member))

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_ServerAnimationData)
	MakeSendPropFloat("m_flCycle", ANIMATING_OFFSET(m_flCycle), sizeof(float), NUM_CYCLE_BITS, SENDFLAG_ROUNDDOWN,
					  0.0f, 1.0f),
SEND_TABLE_END(DT_ServerAnimationData);

// Bit widths bound what arrives. The playback rate spreads -4 to 12 over 8 bits, so it moves in
// steps of about 1/16. A 3-bit parity holds 0 to 7, so values 8 apart look the same to the client.
// Widen the field here before letting a member exceed its range.
SEND_TABLE_BEGIN(DT_BaseAnimating)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_nForceBone", ANIMATING_OFFSET(m_nForceBone), sizeof(int), 8),
	MakeSendPropVector("m_vecForce", ANIMATING_OFFSET(m_vecForce), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	MakeSendPropInt("m_nSkin", ANIMATING_OFFSET(m_nSkin), sizeof(int), NUM_SKIN_BITS),
	MakeSendPropInt("m_nBody", ANIMATING_OFFSET(m_nBody), sizeof(int), 32),
	MakeSendPropInt("m_nHitboxSet", ANIMATING_OFFSET(m_nHitboxSet), sizeof(int), 2, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flModelWidthScale", ANIMATING_OFFSET(m_flModelWidthScale), sizeof(float), 6,
					  SENDFLAG_ROUNDUP, 0.0f, 1.0f),
	MakeSendPropArrayAsTable("m_flPoseParameter", ANIMATING_OFFSET(m_flPoseParameter), sizeof(float),
							 MAXSTUDIOPOSEPARAM,
							 MakeSendPropFloat("m_flPoseParameter", 0, sizeof(float), NUM_POSEPARAM_BITS, 0, 0.0f, 1.0f)),
	MakeSendPropInt("m_nSequence", ANIMATING_OFFSET(m_nSequence), sizeof(int), NUM_SEQUENCE_BITS, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flPlaybackRate", ANIMATING_OFFSET(m_flPlaybackRate), sizeof(float), 8, SENDFLAG_ROUNDUP,
					  -4.0f, 12.0f),
	MakeSendPropArrayAsTable("m_flEncodedController", ANIMATING_OFFSET(m_flEncodedController), sizeof(float),
							 MAXSTUDIOBONECTRLS,
							 MakeSendPropFloat("m_flEncodedController", 0, sizeof(float), NUM_BONECTRL_BITS,
											   SENDFLAG_ROUNDDOWN, 0.0f, 1.0f)),
	MakeSendPropInt("m_bClientSideAnimation", ANIMATING_OFFSET(m_bClientSideAnimation), sizeof(bool), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_bClientSideFrameReset", ANIMATING_OFFSET(m_bClientSideFrameReset), sizeof(bool), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nNewSequenceParity", ANIMATING_OFFSET(m_nNewSequenceParity), sizeof(int), 3, PARITY_FLAGS),
	MakeSendPropInt("m_nResetEventsParity", ANIMATING_OFFSET(m_nResetEventsParity), sizeof(int), 3, PARITY_FLAGS),
	MakeSendPropInt("m_nMuzzleFlashParity", ANIMATING_OFFSET(m_nMuzzleFlashParity), sizeof(uint8_t), 2,
					PARITY_FLAGS),
	SendPropEHandle("m_hLightingOrigin", ANIMATING_OFFSET(m_hLightingOrigin)),
	MakeSendPropDataTable("serveranimdata", 0, &DT_ServerAnimationData, SendProxy_ServerAnimationData),
SEND_TABLE_END(DT_BaseAnimating);

_Pragma("GCC diagnostic pop")

#undef ANIMATING_OFFSET

SERVER_NETCLASS_REGISTER(CBaseAnimating, DT_BaseAnimating)
