// CEngineModel: the host's "QEngineModel012". Nothing is drawn headlessly; each
// call is recorded with the stand-in calls.
#include "engine/services/standincalls.h"
#include "interfaces/iqenginemodel.h"
#include "ostrum1/interface/interface.h"

namespace
{
constexpr const char *SERVICE = QENGINEMODEL_INTERFACE_VERSION;

class CEngineModel final : public IQEngineModel
{
public:
	int DrawModel(int, int nEntityIndex, int nModelIndex, const Vector &, const QAngle &) override
	{
		StandInCalls().Record(SERVICE, "DrawModel",
							  "entity " + std::to_string(nEntityIndex) + " model " + std::to_string(nModelIndex));
		return 0;
	}
	void ForcedMaterialOverride(IQMaterial *) override { StandInCalls().Record(SERVICE, "ForcedMaterialOverride"); }
};
} // namespace

EXPOSE_SINGLE_INTERFACE(CEngineModel, IQEngineModel, QENGINEMODEL_INTERFACE_VERSION);
