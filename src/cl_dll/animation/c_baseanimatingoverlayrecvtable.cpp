// The overlay entity's receive tables "DT_BaseAnimatingOverlay",
// "DT_OverlayVars" and "DT_Animationlayer", and its network class
// "CBaseAnimatingOverlay". The layer list takes the length the server sends
// before its layers arrive.
#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>
#include <new>

namespace
{
// Describes how a layer list is received into the entity. The entity's table nests DT_OverlayVars,
// whose single list property uses DT_Animationlayer for each element. Two callbacks prepare the
// list: one constructs storage for the announced count, the other sets the real length through
// ResizeAnimationLayers, which also registers the interpolated variables.
CUtlVector<C_AnimationLayer> &LayersAt(void *pObject, int nVectorOffset)
{
	return *reinterpret_cast<CUtlVector<C_AnimationLayer> *>(static_cast<char *>(pObject) + nVectorOffset);
}

void ResizeAnimationLayerCallback(void *pObject, int, int nLength)
{
	// The void pointer is taken as a C_BaseEntity first and only then cast down, so any base class
	// offset is applied. ResizeAnimationLayers clamps the length to 0..MAX_OVERLAYS.
	static_cast<C_BaseAnimatingOverlay *>(static_cast<C_BaseEntity *>(pObject))->ResizeAnimationLayers(nLength);
}

// Storage for the announced count, the slots past the list's length all zero.
void EnsureAnimationLayerCapacity(void *pObject, int nVectorOffset, int nCount)
{
	// Construction starts at Count(), so layers in use keep their values: with 3 in the list and 5
	// announced, only slots 3 and 4 are built. The list's length does not change here.
	CUtlVector<C_AnimationLayer> &layers = LayersAt(pObject, nVectorOffset);
	layers.EnsureCapacity(nCount);
	for (int i = layers.Count(); i < nCount; ++i)
		new (layers.begin() + i) C_AnimationLayer;
}
} // namespace

#define LAYER_OFFSET(member) static_cast<int>(offsetof(C_AnimationLayer, member))

// Offsets count from the start of one layer. Fields not listed, such as m_flPlaybackRate, are not
// written by this table.
RECEIVE_TABLE_BEGIN(DT_Animationlayer)
	MakeRecvPropInt("sequence", LAYER_OFFSET(m_nSequence)),
	MakeRecvPropFloat("cycle", LAYER_OFFSET(m_flCycle)),
	MakeRecvPropFloat("prevcycle", LAYER_OFFSET(m_flPrevCycle)),
	MakeRecvPropFloat("weight", LAYER_OFFSET(m_flWeight)),
	MakeRecvPropInt("order", LAYER_OFFSET(m_nOrder)),
RECEIVE_TABLE_END(DT_Animationlayer);

#undef LAYER_OFFSET

RECEIVE_TABLE_BEGIN(DT_OverlayVars)
	MakeRecvPropVectorList("m_AnimOverlay", static_cast<int>(offsetof(C_BaseAnimatingOverlay, m_AnimOverlay)),
						   sizeof(C_AnimationLayer), ResizeAnimationLayerCallback, EnsureAnimationLayerCapacity,
						   MAX_OVERLAYS,
						   MakeRecvPropDataTable("m_AnimOverlay", 0, 0, &DT_Animationlayer)),
RECEIVE_TABLE_END(DT_OverlayVars);

// The nested table sits at offset 0, so the offsets inside it count from the entity itself.
RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseAnimatingOverlay, DT_BaseAnimating)
	MakeRecvPropDataTable("overlay_vars", 0, 0, &DT_OverlayVars),
RECEIVE_TABLE_END(DT_BaseAnimatingOverlay);

CLIENT_NETCLASS_REGISTER(C_BaseAnimatingOverlay, DT_BaseAnimatingOverlay, CBaseAnimatingOverlay)

RecvPropTable *C_BaseAnimatingOverlay::GetRecvTable()
{
	return &DT_BaseAnimatingOverlay;
}
