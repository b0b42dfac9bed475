// CCamoMaterialProxy ("Camo"): camouflage is not drawn; the proxy refuses
// every material, so a material naming it draws as it is.
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"

namespace
{
class CCamoMaterialProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *, KeyValues *) override { return false; }
	void OnBindEntity(C_BaseEntity *) override {}
};
} // namespace

PUBLISH_MATERIAL_PROXY(CCamoMaterialProxy, "Camo");
