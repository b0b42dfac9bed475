/*
 * Finds the in-world screen that the player's view points at. A sphere query around the eye hands
 * each nearby entity to the enumerator, which keeps the screens as handles. The search then drops
 * those that cannot be used from this eye or by this team, and traces the view ray against the
 * rest. The hit nearest along the ray wins.
 */
#include "cl_dll/clientworld/qguiscreenenumerator.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/c_qguiscreen.h"
#include "interfaces/ihandleentity.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace qguiscreenfinder
{
constexpr float VIEW_RAY_LENGTH = 160.0f;
// How far in front of a screen the eye may be to work it.
constexpr float REACH = 80.0f;
// Beyond the ray's end: no hit is this far.
constexpr float NO_HIT = 2.0f;
} // namespace qguiscreenfinder

IterationRetval_t CQGuiScreenEnumerator::EnumElement(IHandleEntity *pHandleEntity)
{
	C_BaseEntity *pEntity =
		pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle()) : nullptr;
	if (dynamic_cast<C_QGuiScreen *>(pEntity))
		m_Screens.emplace_back(pEntity);
	return ITERATION_CONTINUE;
}

C_QGuiScreen *CQGuiScreenEnumerator::GetScreen(int nIndex) const
{
	// The index is not checked, so callers must stay within 0 and GetScreenCount() - 1.
	return dynamic_cast<C_QGuiScreen *>(m_Screens[static_cast<size_t>(nIndex)].Get());
}

C_QGuiScreen *FindScreenInView(const Vector &eye, const QAngle &viewAngles, int nTeam)
{
	if (!g_pSpatialPartition)
		return nullptr;
	Vector forward;
	AnglesToForward(viewAngles, forward);
	raydesc_t ray;
	ray.Init(eye, eye + forward * qguiscreenfinder::VIEW_RAY_LENGTH);
	CQGuiScreenEnumerator screens;
	g_pSpatialPartition->EnumerateElementsInSphere(PARTLIST_CLIENT_ENTITIES, eye, qguiscreenfinder::REACH, false,
												   &screens);
	C_QGuiScreen *pBest = nullptr;
	float flBestT = qguiscreenfinder::NO_HIT;
	for (int i = screens.GetScreenCount() - 1; i >= 0; --i)
	{
		C_QGuiScreen *pScreen = screens.GetScreen(i);
		if (!pScreen || pScreen->FacesAwayFrom(eye) || !pScreen->IsActive() || !pScreen->IsVisibleToTeam(nTeam) ||
			!pScreen->AcceptsInput())
			continue;
		Vector up;
		pScreen->GetVectors(nullptr, nullptr, &up);
		// The screen's up vector serves as its normal, so this is the eye's distance from the
		// screen's plane: 50 passes, while 90 is too far and -5 is behind.
		const float flInFront = DotProduct(eye - pScreen->GetAbsOrigin(), up);
		if (flInFront < 0.0f || flInFront > qguiscreenfinder::REACH)
			continue;
		ScreenRayHit_t hit;
		// Hits outside 0 to 1 in u or v miss the screen's face. With hits at 0.4 and 0.3 the one
		// at 0.3 is kept; on a tie the screen visited first stays.
		if (!pScreen->TraceRayToScreen(ray, hit) || hit.m_flU < 0.0f || hit.m_flV < 0.0f || hit.m_flU > 1.0f ||
			hit.m_flV > 1.0f || hit.m_flT >= flBestT)
			continue;
		pBest = pScreen;
		flBestT = hit.m_flT;
	}
	return pBest;
}
