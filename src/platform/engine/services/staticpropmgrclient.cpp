#include "engine/services/staticpropmgrclient.h"

#include "engine/level/hostlevel.h"
#include "engine/services/engineclient.h"
#include "engine/services/enginetrace.h"
#include "engine/services/standincalls.h"

namespace
{
constexpr const char *STATIC_PROP_SERVICE = STATICPROPMGRCLIENT_INTERFACE_VERSION;

// The accessor and the published interface share this one object, so a physics factory or shadow
// change made by the host is what the client library meets.
CStaticPropMgrClient g_StaticPropMgrClient;
} // namespace

CStaticPropMgrClient &StaticPropMgrClient()
{
	return g_StaticPropMgrClient;
}

void CStaticPropMgrClient::ComputePropOpacity(const Vector &)
{
	StandInCalls().Record(STATIC_PROP_SERVICE, "ComputePropOpacity");
}

void CStaticPropMgrClient::AddDecalToStaticProp(const Vector &, const Vector &, int nStaticPropIndex, int nDecalIndex,
												bool, traceresult_t &)
{
	// The trace result is left as the caller passed it.
	StandInCalls().RecordNumbers(STATIC_PROP_SERVICE, "AddDecalToStaticProp", "prop %d decal %d", nStaticPropIndex,
								 nDecalIndex);
}

void CStaticPropMgrClient::ClipRayToStaticProp(const raydesc_t &ray, unsigned int nContentsMask, int nStaticPropIndex,
											   traceresult_t &trace)
{
	::ClipRayToStaticProp(nStaticPropIndex, ray, nContentsMask, trace);
}

void CStaticPropMgrClient::GetStaticPropSurfaceLight(int, const Vector &point, Vector &lighting, Vector &colour)
{
	// The prop index is not used: two props asked about at the same point get the same light.
	lighting = EngineClient().LightAtPoint(point, true);
	colour.Init(1.0f, 1.0f, 1.0f);
}

void CStaticPropMgrClient::CastOnStaticProp(ShadowHandle_t handle, IClientRenderable *pProp)
{
	// A null prop or an invalid handle is ignored, so neither enters the table.
	if (pProp && handle != SHADOW_HANDLE_INVALID)
		m_PropShadows.Add(pProp, handle);
}

void CStaticPropMgrClient::ClearStaticPropShadows(IClientRenderable *pProp)
{
	m_PropShadows.RemoveAll(pProp);
}

int CStaticPropMgrClient::GetStaticPropCount() const
{
	const CLevel *pLevel = HostLevel().Level();
	// Without a running level the count is 0.
	return pLevel ? static_cast<int>(pLevel->StaticProps().size()) : 0;
}

void CStaticPropMgrClient::CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
													void *pGameData)
{
	m_PropPhysics.CreatePropObjects(pEnvironment, pDefaults, pGameData);
}

std::vector<ShadowHandle_t> CStaticPropMgrClient::ShadowsOnStaticProp(IClientRenderable *pProp) const
{
	return m_PropShadows.ShadowsOn(pProp);
}

PUBLISH_INTERFACE_OBJECT(CStaticPropMgrClient, IStaticPropMgrClient, STATICPROPMGRCLIENT_INTERFACE_VERSION,
						 g_StaticPropMgrClient);
