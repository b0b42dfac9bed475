/*
 * Keeps a list of the living portal entities and walks it to set the engine's open flags for one
 * viewer. Portals enter the list when constructed and leave it when destroyed, and both steps move
 * a generation counter, as does every key a portal is given.
 */
#include "dlls/world/areaportalbase.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

namespace
{
// A viewer this far behind a portal's plane still sees through it.
constexpr float BEHIND_PORTAL_TOLERANCE = 80.0f;

// A static inside the function is made on first use, so the list exists before the first portal
// enters it.
std::list<CFuncAreaPortalBase *> &PortalList()
{
	static std::list<CFuncAreaPortalBase *> s_Portals;
	return s_Portals;
}

int s_nPortalGeneration = 0;
} // namespace

DATADESC_BEGIN(CFuncAreaPortalBase)
	DATADESC_MEMBER(m_portalNumber, FIELD_INTEGER),
DATADESC_END(CFuncAreaPortalBase)

CFuncAreaPortalBase::CFuncAreaPortalBase()
	: m_ListEntry(PortalList().insert(PortalList().end(), this))
{
	NoteAreaPortalTargetsChanged();
}

CFuncAreaPortalBase::~CFuncAreaPortalBase()
{
	// List iterators stay valid while other entries come and go, so no search is needed.
	PortalList().erase(m_ListEntry);
	NoteAreaPortalTargetsChanged();
}

bool CFuncAreaPortalBase::KeyValue(const char *pszKeyName, const char *pszValue)
{
	NoteAreaPortalTargetsChanged();
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

int CFuncAreaPortalBase::ObjectCaps()
{
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

bool CFuncAreaPortalBase::UpdatePortalForViewer(const Vector &vecOrigin, float)
{
	if (m_portalNumber == -1 || !g_pEngineServer)
		return false;
	Vector vecNormal;
	float flDistance = 0.0f;
	if (!g_pEngineServer->GetAreaPortalPlane(vecOrigin, m_portalNumber, vecNormal, flDistance))
		return true;
	// With the plane at 100 along its normal, a viewer at 30 gives 30 - 100 + 80 = 10, open; one
	// at 20 gives 0, closed.
	const bool bOpen = DotProduct(vecNormal, vecOrigin) - flDistance + BEHIND_PORTAL_TOLERANCE > 0.0f;
	g_pEngineServer->SetAreaPortalState(m_portalNumber, bOpen);
	return bOpen;
}

const std::list<CFuncAreaPortalBase *> &AreaPortalList()
{
	return PortalList();
}

int AreaPortalListGeneration()
{
	return s_nPortalGeneration;
}

void NoteAreaPortalTargetsChanged()
{
	++s_nPortalGeneration;
}

void UpdateAreaPortalsForViewer(const Vector &vecOrigin, float flDistanceFactor)
{
	for (CFuncAreaPortalBase *pPortal : PortalList())
		pPortal->UpdatePortalForViewer(vecOrigin, flDistanceFactor);
}
