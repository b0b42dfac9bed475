// CVisibleShadowList: the silhouette shadows a view can see, gathered from the
// leaves it found visible, each once a frame, with the screen area of its
// caster; ordered largest first, it is the order silhouettes are redrawn in.
#pragma once

#include "interfaces/iclientleafsystem.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/containers/utlvector.h"

class CVisibleShadowList final : public IClientLeafShadowEnum
{
public:
	CVisibleShadowList();

	// Lists the shadow when it draws a silhouette, was not listed this frame,
	// is not covered by a shadowed ancestor and its swept box is not culled.
	// Always true: the enumeration goes on.
	bool EnumShadow(ClientShadowHandle_t hShadow) override;

	void Clear();
	// Puts the entries in order of screen area, largest first (the first met
	// on ties).
	void SortByArea();
	int Count() const { return m_Shadows.Count(); }
	// The entry at that place in drawing order (after SortByArea).
	ClientShadowHandle_t SortedShadow(int nPosition) const { return m_Shadows[m_SortedIndex[nPosition]].m_hShadow; }
	float SortedArea(int nPosition) const { return m_Shadows[m_SortedIndex[nPosition]].m_flArea; }

private:
	struct VisibleShadow_t
	{
		unsigned int m_hShadow;
		float m_flArea;
		Vector m_vecCentre;
		float m_flRadius;
	};
	static constexpr int RESERVED_ENTRIES = 64;

	CUtlVector<VisibleShadow_t> m_Shadows;
	CUtlVector<int> m_SortedIndex;
};

CVisibleShadowList &VisibleShadowList();
