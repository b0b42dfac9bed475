// CBaseToggleTextureProxy ("ToggleTexture"): the frame of "toggleTextureVar"
// the bound entity's texture frame index picks, into
// "toggleTextureFrameNumVar". With "toggleShouldWrap" 0 an index past the
// last frame holds the last one.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
// Init finds the texture variable and the frame variable and refuses the material unless both
// exist. Each bind then reads the entity's index, fits it to the frame count of the texture now in
// the variable, and writes the result. When the texture, the entity or the frames are missing, the
// frame variable keeps its last value.
class CBaseToggleTextureProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pTextureVar = FindMaterialVar(pMaterial, pKeyValues->GetString("toggleTextureVar", ""), false);
		m_pFrameVar = FindMaterialVar(pMaterial, pKeyValues->GetString("toggleTextureFrameNumVar", ""), false);
		m_bWrap = pKeyValues->GetInt("toggleShouldWrap", 1) != 0;
		return m_pTextureVar && m_pFrameVar;
	}
	void OnBind(void *pBindData) override
	{
		if (m_pTextureVar->GetType() != MATERIAL_VAR_TYPE_TEXTURE)
			return;
		IQTexture *pTexture = m_pTextureVar->GetTextureValue();
		C_BaseEntity *pEntity = BindDataEntity(pBindData);
		if (!pTexture || !pEntity)
			return;
		const int nFrames = pTexture->GetNumAnimationFrames();
		// The count is the divisor of the modulo below, so zero must not get past here.
		if (nFrames < 1)
			return;
		const int nIndex = pEntity->m_iTextureFrameIndex;
		// With 4 frames, index 6 gives 6 % 4 = 2 when wrapping and frame 3 when not.
		m_pFrameVar->SetIntValue(!m_bWrap && nIndex > nFrames ? nFrames - 1 : nIndex % nFrames);
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pTextureVar = nullptr;
	IQMaterialVar *m_pFrameVar = nullptr;
	bool m_bWrap = true;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CBaseToggleTextureProxy, "ToggleTexture");
