// CMaterialSystemStub: the host's "QMaterialSystemStub001". It records what
// the client asks of it; the host draws nothing either way.
#include "engine/services/standincalls.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CMaterialSystemStub final : public IQMaterialSystemStub
{
public:
	void SetRealMaterialSystem(IQMaterialSystem *) override
	{
		StandInCalls().Record(QMATERIALSYSTEMSTUB_INTERFACE_VERSION, "SetRealMaterialSystem");
	}
};
} // namespace

PUBLISH_INTERFACE(CMaterialSystemStub, IQMaterialSystemStub, QMATERIALSYSTEMSTUB_INTERFACE_VERSION);
