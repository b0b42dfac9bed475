/*
 * Shuts a portal for viewers whose scaled distance from the window's box exceeds the fade
 * distance. Spawn opens the portal and Activate resolves the two named brushes, one of which lends
 * the window its model and so the box that is measured. After that, each viewer passes the base's
 * plane test and then the distance test, and the result goes to the engine. The fade values and
 * the background model index are networked for the client to draw with.
 */
#include "dlls/world/areaportalwindow.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstddef>

extern SendPropTable DT_BaseEntity;

namespace
{
// A viewer this much beyond the fade distance still sees through.
constexpr float FADE_DISTANCE_SLACK = 10.0f;

// How far a value lies outside a range, 0 within it. For -16..16, the value 20 gives max(-36, 4,
// 0) = 4, and -20 gives 4 as well.
float OutsideBy(float value, float low, float high)
{
	return std::max({low - value, value - high, 0.0f});
}
} // namespace

ENTITY_FACTORY(func_areaportalwindow, CFuncAreaPortalWindow);

DATADESC_BEGIN(CFuncAreaPortalWindow)
	DATADESC_KEY(m_portalNumber, FIELD_INTEGER, "portalnumber"),
	DATADESC_KEY(m_flFadeStartDist, FIELD_FLOAT, "FadeStartDist"),
	DATADESC_KEY(m_flFadeDist, FIELD_FLOAT, "FadeDist"),
	DATADESC_KEY(m_flTranslucencyLimit, FIELD_FLOAT, "TranslucencyLimit"),
	DATADESC_KEY(m_iBackgroundBModelName, FIELD_STRING, "BackgroundBModel"),
DATADESC_END(CFuncAreaPortalWindow)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FuncAreaPortalWindow)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flFadeDist", offsetof(CFuncAreaPortalWindow, m_flFadeDist), sizeof(float), 32,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flFadeStartDist", offsetof(CFuncAreaPortalWindow, m_flFadeStartDist), sizeof(float), 32,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flTranslucencyLimit", offsetof(CFuncAreaPortalWindow, m_flTranslucencyLimit), sizeof(float),
					  32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_iBackgroundModelIndex", offsetof(CFuncAreaPortalWindow, m_iBackgroundModelIndex), sizeof(int),
					11),
SEND_TABLE_END(DT_FuncAreaPortalWindow);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFuncAreaPortalWindow, DT_FuncAreaPortalWindow)

void CFuncAreaPortalWindow::Spawn()
{
	// The brush gives the box the fade distance is measured from.
	if (HasText(GetModelName()))
		SetModel(STRING(GetModelName()));
	Precache();
	SetOpen(true);
}

void CFuncAreaPortalWindow::Activate()
{
	// The named brushes are looked up here and not in Spawn, as they may spawn later than the
	// window.
	BaseClass::Activate();
	if (HasText(m_iBackgroundBModelName))
	{
		if (CBaseEntity *pBackground = gEntList.FindEntityByName(nullptr, STRING(m_iBackgroundBModelName)))
		{
			// The state is marked as changed just when the index differs, which spares a needless
			// update.
			if (m_iBackgroundModelIndex != pBackground->GetModelIndex())
			{
				m_iBackgroundModelIndex = pBackground->GetModelIndex();
				NetworkStateChanged();
			}
			pBackground->AddEffects(EF_HIDDEN);
		}
	}
	if (HasText(m_target))
	{
		if (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target)))
		{
			// The model comes before the hiding and brings the box that DistanceTo measures; the
			// origin then puts that box where the target stands.
			SetModel(STRING(pTarget->GetModelName()));
			SetAbsOrigin(pTarget->GetAbsOrigin());
			pTarget->AddEffects(EF_HIDDEN);
		}
	}
}

float CFuncAreaPortalWindow::DistanceTo(const Vector &point) const
{
	Vector local;
	// Measuring in the box's own space lets the plain mins and maxs serve for a window that is
	// moved or turned.
	CollisionProp()->WorldToCollisionSpace(point, &local);
	const Vector &mins = CollisionProp()->OBBMins();
	const Vector &maxs = CollisionProp()->OBBMaxs();
	const Vector outside(OutsideBy(local.x, mins.x, maxs.x), OutsideBy(local.y, mins.y, maxs.y),
						 OutsideBy(local.z, mins.z, maxs.z));
	// A point outside by 3 on one axis and 4 on another is 5 away.
	return outside.Length();
}

bool CFuncAreaPortalWindow::UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor)
{
	// No SetOpen is needed on this path: the base has either written the closed flag itself or has
	// no portal to write to.
	if (!BaseClass::UpdatePortalForViewer(vecOrigin, flDistanceFactor))
		return false;
	// With a fade distance of 500 the limit is 510. At a factor of 0.5, a viewer 1000 away counts
	// as 500 and sees through, while one 1030 away counts as 515 and does not.
	const bool bOpen = !(m_flFadeDist + FADE_DISTANCE_SLACK < DistanceTo(vecOrigin) * flDistanceFactor);
	SetOpen(bOpen);
	return bOpen;
}

void CFuncAreaPortalWindow::SetOpen(bool bOpen)
{
	if (m_portalNumber != -1 && g_pEngineServer)
		g_pEngineServer->SetAreaPortalState(m_portalNumber, bOpen);
}
