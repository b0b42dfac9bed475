// CBreakableSurfaceProxy ("BreakableSurface"): the panel material of a broken
// pane shows the piece being drawn: the pane's piece texture into
// "$basetexture".
#include "cl_dll/clientworld/c_breakablesurface.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"

class CBreakableSurfaceProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pBaseTexture = FindMaterialVar(pMaterial, "$basetexture", false);
		return m_pBaseTexture != nullptr;
	}
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		if (auto *pSurface = dynamic_cast<C_BreakableSurface *>(pEntity))
			m_pBaseTexture->SetTextureValue(pSurface->m_pPieceTexture);
	}

private:
	IQMaterialVar *m_pBaseTexture = nullptr;
};

PUBLISH_MATERIAL_PROXY(CBreakableSurfaceProxy, "BreakableSurface");
