// CAlphaMaterialProxy ("Alpha"): the bound entity's render alpha (0 to 255)
// into "$alpha".
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
class CAlphaMaterialProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		// A material without "$alpha" is refused here, which is why OnBindEntity can use the
		// pointer without a test. The variable's name is fixed, so the key values go unread.
		m_pAlpha = FindWrittenMaterialVar(pMaterial, "$alpha", false);
		return m_pAlpha != nullptr;
	}
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		// The alpha goes over unscaled: 128 is stored as 128.0.
		m_pAlpha->SetFloatValue(static_cast<float>(pEntity->m_clrRender.a()));
	}

private:
	IQMaterialVar *m_pAlpha = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CAlphaMaterialProxy, "Alpha");
