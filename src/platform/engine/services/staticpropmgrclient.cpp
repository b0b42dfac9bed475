// CStaticPropMgrClient: the host's "StaticPropMgrClient004". Levels hold no
// static props yet; the calls are recorded.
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
	void AddDecalToStaticProp(const Vector &, const Vector &, int, int) override
	{
		StandInCalls().Record(STATIC_PROP_SERVICE, "AddDecalToStaticProp");
	}
	int GetStaticPropCount() const override { return 0; }
};
} // namespace

PUBLISH_INTERFACE(CStaticPropMgrClient, IStaticPropMgrClient, STATICPROPMGRCLIENT_INTERFACE_VERSION);
