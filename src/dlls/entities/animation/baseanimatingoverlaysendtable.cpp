// The overlay entity's network tables "DT_BaseAnimatingOverlay",
// "DT_OverlayVars" and "DT_Animationlayer", and its network class
// "CBaseAnimatingOverlay": the animated entity's table and the first
// MAX_OVERLAYS layers of the list with the list's length.
#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "game_shared/animation/animationlimits.h"
#include "ostrum1/network/sendpropvectorlist.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

// Maps overlay layers from entity memory to what the client receives. The tables nest: the
// entity's table holds the animated entity's table and the layer list, and the list applies the
// layer table to its elements. Layer offsets therefore count from the start of a CAnimationLayer,
// while the list's own offset counts from the start of the entity.
extern SendPropTable DT_BaseAnimating;

namespace
{
constexpr int NUM_WEIGHT_BITS = 8;
// Four unsigned bits hold 0 to 15, just enough for an order of 15, which stands for no order.
constexpr int NUM_ORDER_BITS = 4;
} // namespace

#define LAYER_OFFSET(member) static_cast<int>(offsetof(CAnimationLayer, member))

SEND_TABLE_BEGIN(DT_Animationlayer)
	MakeSendPropInt("sequence", LAYER_OFFSET(m_nSequence), sizeof(int), NUM_SEQUENCE_BITS, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("cycle", LAYER_OFFSET(m_flCycle), sizeof(float), NUM_CYCLE_BITS, SENDFLAG_ROUNDDOWN, 0.0f,
					  1.0f),
	MakeSendPropFloat("prevcycle", LAYER_OFFSET(m_flPrevCycle), sizeof(float), NUM_CYCLE_BITS, SENDFLAG_ROUNDDOWN,
					  0.0f, 1.0f),
	MakeSendPropFloat("weight", LAYER_OFFSET(m_flWeight), sizeof(float), NUM_WEIGHT_BITS, 0, 0.0f, 1.0f),
	MakeSendPropInt("order", LAYER_OFFSET(m_nOrder), sizeof(int), NUM_ORDER_BITS, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_Animationlayer);

#undef LAYER_OFFSET

// GCC warns about offsetof on a class with virtual functions. The push and pop confine the silence
// to the list's table.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_OverlayVars)
	MakeSendPropVectorList("m_AnimOverlay", static_cast<int>(offsetof(CBaseAnimatingOverlay, m_AnimOverlay)),
						   sizeof(CAnimationLayer), CBaseAnimatingOverlay::EnsureLayerCapacity,
						   MAX_OVERLAYS,
						   MakeSendPropDataTable("m_AnimOverlay", 0, &DT_Animationlayer)),
SEND_TABLE_END(DT_OverlayVars);

_Pragma("GCC diagnostic pop")

SEND_TABLE_BEGIN(DT_BaseAnimatingOverlay)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	MakeSendPropDataTable("overlay_vars", 0, &DT_OverlayVars),
SEND_TABLE_END(DT_BaseAnimatingOverlay);

SERVER_NETCLASS_REGISTER(CBaseAnimatingOverlay, DT_BaseAnimatingOverlay)
