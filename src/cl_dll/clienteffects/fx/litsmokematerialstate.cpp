/*
 * Reads once from the material whether it lights the puffs, then passes the owner's light on at
 * each update.
 */
#include "cl_dll/clienteffects/fx/litsmokematerialstate.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
bool LightsItself(IQMaterial *pMaterial)
{
	if (!pMaterial)
		return false;
	bool bFound = false;
	IQMaterialVar *pVar = pMaterial->FindVar("$USINGPIXELSHADER", &bFound, false);
	return bFound && pVar && pVar->GetIntValue() != 0;
}
} // namespace

void CLitSmokeMaterialState::Init(CParticleMgr *pTarget, IQMaterial *pMaterial)
{
	m_pTarget = pTarget;
	m_bUsingPixelShader = LightsItself(pMaterial);
}

void CLitSmokeMaterialState::Update()
{
	if (m_pTarget)
		m_pTarget->SetDirectionalLight(m_Light);
	// Stamped even without a manager to take the light; with no frame state the stamp is 0.
	m_nFrameStamp = g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}
