// ParticleSphereProxy ("ParticleSphereProxy"): the particle manager's
// directional light (bound with the manager as its data) into
// "$light_position", placed by the manager's effect matrix, and
// "$light_color", its colour times its intensity; each only when the
// material has it.
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
// The point carried by the rotation rows and translation of the matrix.
Vector EffectPoint(const Matrix4x4 &matrix, const Vector &point)
{
	Vector out;
	for (int row = 0; row < 3; ++row)
		out[row] = matrix[row][0] * point.x + matrix[row][1] * point.y + matrix[row][2] * point.z + matrix[row][3];
	return out;
}

class ParticleSphereProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pLightPosition = FindMaterialVar(pMaterial, "$light_position", false);
		m_pLightColor = FindMaterialVar(pMaterial, "$light_color", false);
		return true;
	}
	void OnBind(void *pBindData) override
	{
		if (!pBindData)
			return;
		auto *pManager = static_cast<CParticleMgr *>(pBindData);
		ParticleDirectionalLight light;
		pManager->GetDirectionalLight(light);
		if (m_pLightPosition)
		{
			const Vector position = EffectPoint(pManager->GetEffectMatrix(), light.m_vecPosition);
			m_pLightPosition->SetVecValue(position.x, position.y, position.z);
		}
		if (m_pLightColor)
		{
			const Vector colour = light.m_vecColour * light.m_flIntensity;
			m_pLightColor->SetVecValue(colour.x, colour.y, colour.z);
		}
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pLightPosition = nullptr;
	IQMaterialVar *m_pLightColor = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(ParticleSphereProxy, "ParticleSphereProxy");
