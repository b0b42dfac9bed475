// CStaticPropMgrClient: the host's "StaticPropMgrClient004". Levels hold no
// static props yet: a decal or a trace meant for one finds none and is
// recorded, and the light asked for at a prop is the level's light at the
// point on a white material.
#include "engine/services/engineclient.h"
#include "engine/services/standincalls.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum1/interface/interface.h"

namespace
{
constexpr const char *STATIC_PROP_SERVICE = STATICPROPMGRCLIENT_INTERFACE_VERSION;

class CStaticPropMgrClient final : public IStaticPropMgrClient
{
public:
	void ComputePropOpacity(const Vector &) override { StandInCalls().Record(STATIC_PROP_SERVICE, "ComputePropOpacity"); }
	void AddDecalToStaticProp(const Vector &, const Vector &, int nStaticPropIndex, int nDecalIndex, bool,
							  traceresult_t &) override
	{
		StandInCalls().RecordNumbers(STATIC_PROP_SERVICE, "AddDecalToStaticProp", "prop %d decal %d", nStaticPropIndex,
									 nDecalIndex);
	}
	void ClipRayToStaticProp(const raydesc_t &, unsigned int, int nStaticPropIndex, traceresult_t &) override
	{
		StandInCalls().RecordNumbers(STATIC_PROP_SERVICE, "ClipRayToStaticProp", "prop %d", nStaticPropIndex);
	}
	void GetStaticPropSurfaceLight(int, const Vector &point, Vector &lighting, Vector &colour) override
	{
		lighting = EngineClient().LightAtPoint(point, true);
		colour.Init(1.0f, 1.0f, 1.0f);
	}
	int GetStaticPropCount() const override { return 0; }
};
} // namespace

PUBLISH_INTERFACE(CStaticPropMgrClient, IStaticPropMgrClient, STATICPROPMGRCLIENT_INTERFACE_VERSION);
