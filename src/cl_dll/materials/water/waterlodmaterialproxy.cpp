// CWaterLODMaterialProxy ("WaterLOD"): a water material's
// "$CHEAPWATERSTARTDISTANCE" and "$CHEAPWATERENDDISTANCE" follow the
// distances between which the view renderer turns to cheap water.
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/view/iviewrender.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
class CWaterLODMaterialProxy final : public IMaterialProxy
{
public:
	// Both variables must be there; without the first the second is not looked for.
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pCheapWaterStartDistance = FindMaterialVar(pMaterial, "$CHEAPWATERSTARTDISTANCE", true);
		if (!m_pCheapWaterStartDistance)
			return false;
		m_pCheapWaterEndDistance = FindMaterialVar(pMaterial, "$CHEAPWATERENDDISTANCE", true);
		return m_pCheapWaterEndDistance != nullptr;
	}
	void OnBind(void *) override
	{
		if (!m_pCheapWaterStartDistance || !m_pCheapWaterEndDistance || !g_pViewRender)
			return;
		float flStart = 0.0f;
		float flEnd = 0.0f;
		g_pViewRender->GetWaterLODParams(flStart, flEnd);
		m_pCheapWaterStartDistance->SetFloatValue(flStart);
		m_pCheapWaterEndDistance->SetFloatValue(flEnd);
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pCheapWaterStartDistance = nullptr;
	IQMaterialVar *m_pCheapWaterEndDistance = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CWaterLODMaterialProxy, "WaterLOD");
