// The area-portal window's network class "CFuncAreaPortalWindow" with its
// receive table "DT_FuncAreaPortalWindow", and how it is drawn.
#include "cl_dll/clientworld/c_funcareaportalwindow.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"

#include <algorithm>
#include <cstddef>

namespace
{
// The draw flag the brush draw takes as its sort flag.
constexpr int kPortalWindowSortFlag = static_cast<int>(0x80000000u);

// False when the model info interface is absent or the index yields no model, so DrawModel can use
// it as its one check before handing an index to the brush draw.
bool IsBrushModelIndex(int nModelIndex)
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(nModelIndex) : nullptr;
	return pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_BRUSH;
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncAreaPortalWindow, DT_BaseEntity)
	MakeRecvPropFloat("m_flFadeStartDist", offsetof(C_FuncAreaPortalWindow, m_flFadeStartDist)),
	MakeRecvPropFloat("m_flFadeDist", offsetof(C_FuncAreaPortalWindow, m_flFadeDist)),
	MakeRecvPropFloat("m_flTranslucencyLimit", offsetof(C_FuncAreaPortalWindow, m_flTranslucencyLimit)),
	MakeRecvPropInt("m_iBackgroundModelIndex", offsetof(C_FuncAreaPortalWindow, m_iBackgroundModelIndex)),
RECEIVE_TABLE_END(DT_FuncAreaPortalWindow);

CLIENT_NETCLASS_REGISTER(C_FuncAreaPortalWindow, DT_FuncAreaPortalWindow, CFuncAreaPortalWindow)

float C_FuncAreaPortalWindow::ComputeTranslucency()
{
	// Measured to the nearest part of the box, not to the origin, so a wide window clears as the
	// viewer nears any edge of it.
	float flDistance = CollisionProp()->DistanceToBounds(CurrentViewOrigin());
	if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
		flDistance *= pPlayer->GetFOVDistanceFactor();
	const float flLimit = m_flTranslucencyLimit;
	const float flSpan = m_flFadeDist - m_flFadeStartDist;
	// A window whose fade ends where it starts turns opaque there at once.
	if (flSpan <= 0.0f)
		return flDistance < m_flFadeStartDist ? flLimit : 1.0f;
	// With a limit of 0.2, a fade start of 100 and a fade distance of 300, a view 200 away gets
	// 0.2 + 100 * 0.8 / 200 = 0.6.
	const float flAlpha = flLimit + (flDistance - m_flFadeStartDist) * (1.0f - flLimit) / flSpan;
	// The line runs on past both ends of the fade: in the same example a distance of 50 gives 0.0,
	// raised to 0.2, and 400 gives 1.4, cut to 1.
	return std::max(std::min(flAlpha, 1.0f), flLimit);
}

int C_FuncAreaPortalWindow::DrawModel(int flags)
{
	// Zero reports that nothing was drawn; leaving here also keeps the blend untouched.
	if (!IsDrawReady() || !IsBrushModelIndex(GetModelIndex()) || !g_pRenderView)
		return 0;
	const int nSortFlag = flags & kPortalWindowSortFlag;
	g_pRenderView->SetBlend(ComputeTranslucency());
	g_pRenderView->DrawBrushModel(entindex(), GetModelIndex(), GetAbsOrigin(), GetAbsAngles(), nSortFlag);
	if (m_iBackgroundModelIndex >= 0 && IsBrushModelIndex(m_iBackgroundModelIndex))
	{
		// The blend set for the window stays in force for later draws, so without this the
		// background would come out see-through too.
		g_pRenderView->SetBlend(1.0f);
		g_pRenderView->DrawBrushModel(entindex(), m_iBackgroundModelIndex, GetAbsOrigin(), GetAbsAngles(), nSortFlag);
	}
	return 1;
}
