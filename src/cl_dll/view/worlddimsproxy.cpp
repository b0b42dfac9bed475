// CWorldDimsProxy ("WorldDims"): the level's world bounds into "$world_mins"
// and "$world_maxs" at every bind, so that a shader can map a world position
// into the level's box. A material without both variables, or a bind before
// the level's world exists, changes nothing.
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
class CWorldDimsProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pWorldMins = FindMaterialVar(pMaterial, "$world_mins", false);
		m_pWorldMaxs = FindMaterialVar(pMaterial, "$world_maxs", false);
		return true;
	}
	void OnBind(void *) override
	{
		const C_World *pWorld = GetClientWorldEntity();
		if (!m_pWorldMins || !m_pWorldMaxs || !pWorld)
			return;
		m_pWorldMins->SetVecValue(pWorld->m_WorldMins.x, pWorld->m_WorldMins.y, pWorld->m_WorldMins.z);
		m_pWorldMaxs->SetVecValue(pWorld->m_WorldMaxs.x, pWorld->m_WorldMaxs.y, pWorld->m_WorldMaxs.z);
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pWorldMins = nullptr;
	IQMaterialVar *m_pWorldMaxs = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CWorldDimsProxy, "WorldDims");
