// C_BaseAnimatingOverlay's life: construction, its map of interpolated layer
// variables linked to the animated entity's, and the lengths of its layer list.
#include "cl_dll/animation/c_baseanimatingoverlay.h"

#include "ostrum0/dbg.h"

#include <algorithm>

PREDDESC_BEGIN(C_BaseAnimatingOverlay)
PREDDESC_END(C_BaseAnimatingOverlay)

C_BaseAnimatingOverlay::C_BaseAnimatingOverlay()
{
	// Storage for every layer the server may send, so that the interpolated
	// variables' pointers to their layers never move.
	m_AnimOverlay.EnsureCapacity(MAX_OVERLAYS);
}

C_BaseAnimatingOverlay::~C_BaseAnimatingOverlay()
{
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
		RemoveInterpolatedVar(&m_AnimOverlay[i]);
	m_iv_AnimOverlay.clear();
}

VarMapping_t *C_BaseAnimatingOverlay::GetVarMapping()
{
	if (!m_OverlayVarMap.m_bInitialized)
	{
		m_OverlayVarMap.m_bInitialized = true;
		m_OverlayVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_OverlayVarMap;
}

void C_BaseAnimatingOverlay::SetNumAnimOverlays(int count)
{
	if (count > MAX_OVERLAYS)
	{
		Warning("%s: %d animation layers asked for, %d kept\n", GetClientClassName(), count, MAX_OVERLAYS);
		count = MAX_OVERLAYS;
	}
	count = std::max(count, 0);
	while (m_AnimOverlay.Count() > count)
		m_AnimOverlay.Remove(m_AnimOverlay.Count() - 1);
	if (m_AnimOverlay.Count() < count)
		m_AnimOverlay.GrowVector(count - m_AnimOverlay.Count());
}

void C_BaseAnimatingOverlay::ResizeAnimationLayers(int count)
{
	count = std::clamp(count, 0, MAX_OVERLAYS);
	if (count == m_AnimOverlay.Count() && count == GetNumLayerVariables())
		return;
	// The entries point at layer storage (kept for every layer from the
	// start): they are registered afresh below, also those of layers the
	// animation state has dropped since.
	for (int i = 0; i < std::max(m_AnimOverlay.Count(), GetNumLayerVariables()); ++i)
		RemoveInterpolatedVar(m_AnimOverlay.Base() + i);
	SetNumAnimOverlays(count);
	while (GetNumLayerVariables() > count)
		m_iv_AnimOverlay.pop_back();
	while (GetNumLayerVariables() < count)
		m_iv_AnimOverlay.push_back(std::make_unique<CInterpolatedVar<C_AnimationLayer>>("no debug name"));
	for (int i = 0; i < count; ++i)
		AddInterpolatedVar(&m_AnimOverlay[i], m_iv_AnimOverlay[i].get(), HISTORY_ON_ANIMATION, true);
}
