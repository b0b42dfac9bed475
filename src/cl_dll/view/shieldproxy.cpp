// CShieldProxy ("Shield"): a shield drawn on an entity: the entity's render
// alpha (0 to 255) into "$translucency", and the variable "textureScrollVar"
// names scrolled at "textureScrollRate" texture units a second (default 1)
// along "textureScrollAngle" degrees (default 0), each coordinate kept in
// [0, 1). A texture-transform (matrix) variable gets the translation; any
// other the vector (s, t, 0).
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <numbers>

namespace shieldproxy
{
// The offset within one repeat, x - floor(x), in [0, 1): -0.3 gives 0.7. The
// sum is taken in double so that a direction along an axis gives the other
// coordinate 0, not a rounding step below 1; 0 for NaN and infinities.
float WrappedOffset(double x)
{
	if (!std::isfinite(x))
		return 0.0f;
	const float flWrapped = static_cast<float>(x - std::floor(x));
	return flWrapped < 1.0f ? flWrapped : 0.0f;
}
} // namespace shieldproxy

namespace
{
class CShieldProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pTranslucency = FindMaterialVar(pMaterial, "$translucency", false);
		if (!m_pTranslucency || !pKeyValues)
			return false;
		m_pTextureScrollVar = FindMaterialVar(pMaterial, pKeyValues->GetString("textureScrollVar", ""), false);
		if (!m_pTextureScrollVar)
			return false;
		m_flScrollRate = pKeyValues->GetFloat("textureScrollRate", 1.0f);
		m_flScrollAngle = pKeyValues->GetFloat("textureScrollAngle", 0.0f);
		return true;
	}
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		m_pTranslucency->SetFloatValue(static_cast<float>(pEntity->m_clrRender.a()));
		const double flRadians = static_cast<double>(m_flScrollAngle) * std::numbers::pi / 180.0;
		const double flDistance = static_cast<double>(m_flScrollRate) * static_cast<double>(ProxyCurrentTime());
		const float s = shieldproxy::WrappedOffset(std::sin(flRadians) * flDistance);
		const float t = shieldproxy::WrappedOffset(std::cos(flRadians) * flDistance);
		if (m_pTextureScrollVar->GetType() == MATERIAL_VAR_TYPE_MATRIX)
			StoreMatrix(m_pTextureScrollVar, TextureTranslationMatrix(s, t, 0.0f));
		else
			m_pTextureScrollVar->SetVecValue(s, t, 0.0f);
	}

private:
	IQMaterialVar *m_pTranslucency = nullptr;
	IQMaterialVar *m_pTextureScrollVar = nullptr;
	float m_flScrollRate = 0.0f;
	float m_flScrollAngle = 0.0f;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CShieldProxy, "Shield");
