// The per-frame distance fade of detail objects.
#include "cl_dll/view/detailobjectsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/detailobjectconvars.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>

void CDetailObjectSystem::BuildDetailObjectRenderLists()
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::BuildDetailObjectRenderLists", "Detail Prop Rendering");
	if (!g_pClientMode || !g_pClientMode->ShouldDrawDetailObjects() || !r_DrawDetailProps.GetBool() ||
		m_DetailObjects.empty())
		return;
	// A material proxy can change a material while the game runs, so the translucency of such
	// models is worked out anew on each call. Dictionary entries of models that were not loaded
	// are null and skipped.
	for (auto it = m_DetailModels.rbegin(); g_pModelInfo && it != m_DetailModels.rend(); ++it)
	{
		if (*it && g_pModelInfo->ModelHasMaterialProxy(*it))
			g_pModelInfo->RecomputeTranslucency(*it);
	}
	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	// Without a local player distances are not scaled.
	const float flFovFactor = pLocalPlayer ? pLocalPlayer->GetFOVDistanceFactor() : 1.0f;
	const float flDist = cl_detaildist.GetFloat();
	const DetailFadeParams_t fade = ComputeDetailFade(flDist, cl_detailfade.GetFloat(), flFovFactor);
	const int nStamp = g_pViewRender ? g_pViewRender->GetViewValue() : 0;
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (!pQuery)
		return;
	// Room for every leaf of the level, so the query has space for all it can find. The buffer is
	// a member and is reused between calls; a negative count is raised to 0, as the cast would
	// turn it into a huge size.
	m_FadeLeaves.resize(static_cast<size_t>(std::max(ClientLeafSystem().LeafCount(), 0)));
	const Vector &viewOrigin = CurrentViewOrigin();
	const int nFound = pQuery->ListLeavesInSphere(viewOrigin, flDist, m_FadeLeaves.data(),
												  static_cast<int>(m_FadeLeaves.size()));
	// Only leaves the query lists are visited; objects elsewhere keep the alpha and angles of an
	// earlier pass.
	for (int i = 0; i < nFound; ++i)
		FadeDetailObjectsInLeaf(m_FadeLeaves[i], fade, nStamp, viewOrigin);
}

void CDetailObjectSystem::FadeDetailObjectsInLeaf(int nLeaf, const DetailFadeParams_t &fade, int nStamp,
												  const Vector &viewOrigin)
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::EnumerateLeaf", "Detail Prop Rendering");
	// Starts as an empty run, so the loop does nothing unless the leaf system fills in objects.
	int nFirst = 0;
	int nCount = 0;
	ClientLeafSystem().DrawDetailObjectsInLeaf(nLeaf, nStamp, nFirst, nCount);
	// Keeps the run within the loaded objects.
	const int nEnd = std::min(nFirst + nCount, static_cast<int>(m_DetailObjects.size()));
	for (int i = nFirst; i < nEnd; ++i)
	{
		CDetailModel &object = m_DetailObjects[i];
		Vector toView = viewOrigin - object.Origin();
		// The vector's dot product with itself is the squared distance that the fade works in.
		const uint8_t nAlpha = DetailAlphaAtDistSqr(fade, toView.Dot(toView));
		// Stored before the checks below, since objects that are invisible or do not turn need the
		// new alpha too: at 0 DrawModel skips them.
		object.SetAlpha(nAlpha);
		const int nOrientation = object.GetOrientation();
		if (nAlpha == 0 ||
			(nOrientation != DETAIL_ORIENT_SCREEN_ALIGNED && nOrientation != DETAIL_ORIENT_SCREEN_ALIGNED_VERTICAL))
			continue;
		// Without its height the direction is level, so the object turns about the vertical axis
		// only and stays upright: a view at (0, 100, 50) from it gives yaw 90 and pitch 0.
		if (nOrientation == DETAIL_ORIENT_SCREEN_ALIGNED_VERTICAL)
			toView.z = 0.0f;
		QAngle angles;
		VectorToAngles(toView, angles);
		object.SetAngles(angles);
	}
}
