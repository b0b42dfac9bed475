// CPupilProxy ("Pupil"): an eye whose pupil follows the light at the bound
// entity's eyes. "$lighting" carries the adapted level from bind to bind
// (per material): it closes toward brighter light at "PupilCloseRate" and
// opens toward darker at "PupilOpenRate" a second, and picks the frame of
// "TextureVar" that "TextureFrameNumVar" receives.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/proxynumbers.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

namespace
{
// The adapted level of a light colour: half its luminance, within 0..1.
float PupilTargetOf(const Vector &light)
{
	return std::clamp((0.299f * light.x + 0.587f * light.y + 0.114f * light.z) * 0.5f, 0.0f, 1.0f);
}

class CPupilProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pTextureVar = FindMaterialVar(pMaterial, pKeyValues->GetString("TextureVar", ""), false);
		m_pFrameVar = FindMaterialVar(pMaterial, pKeyValues->GetString("TextureFrameNumVar", ""), false);
		if (!m_pTextureVar || !m_pFrameVar)
			return false;
		m_pLighting = FindMaterialVar(pMaterial, "$lighting", false);
		if (!m_pLighting)
		{
			Warning("Materials using the pupil proxy must have a field called $lighting which has a value of 0.5!\n");
			return false;
		}
		m_CloseRate.Init(pMaterial, pKeyValues, "PupilCloseRate", 0.1f);
		m_OpenRate.Init(pMaterial, pKeyValues, "PupilOpenRate", 0.03f);
		return true;
	}
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		if (m_pTextureVar->GetType() != MATERIAL_VAR_TYPE_TEXTURE || !g_pEngineClient)
			return;
		IQTexture *pTexture = m_pTextureVar->GetTextureValue();
		if (!pTexture)
			return;
		const int nFrames = std::max(pTexture->GetNumAnimationFrames(), 1);
		float flTarget = PupilTargetOf(g_pEngineClient->LightAtPoint(pEntity->EyePosition(), false));
		float flCurrent = m_pLighting->GetFloatValue();
		if (flTarget > flCurrent)
		{
			flCurrent += m_CloseRate.GetFloat() * ProxyFrameTime();
			flTarget = std::min(flTarget, flCurrent);
		}
		else
		{
			flCurrent -= m_OpenRate.GetFloat() * ProxyFrameTime();
			flTarget = std::max(flTarget, flCurrent);
		}
		m_pFrameVar->SetIntValue(std::clamp(SaturatedIntOf(static_cast<float>(nFrames) * flTarget), 0, nFrames - 1));
		m_pLighting->SetFloatValue(flTarget);
	}

private:
	IQMaterialVar *m_pTextureVar = nullptr;
	IQMaterialVar *m_pFrameVar = nullptr;
	IQMaterialVar *m_pLighting = nullptr;
	CProxyFloatInput m_CloseRate;
	CProxyFloatInput m_OpenRate;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CPupilProxy, "Pupil");
