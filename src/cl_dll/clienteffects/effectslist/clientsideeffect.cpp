/*
 * Base state of an effect: a live flag that Destroy lowers and IsActive reports.
 */
#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"

CClientSideEffect::CClientSideEffect(const char *pszDebugName) : m_pszDebugName(pszDebugName)
{
}

const char *CClientSideEffect::GetName()
{
	return m_pszDebugName;
}

bool CClientSideEffect::IsActive()
{
	return m_bLive;
}

void CClientSideEffect::Destroy()
{
	m_bLive = false;
}
