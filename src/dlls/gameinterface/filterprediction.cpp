#include "dlls/gameinterface/filterprediction.h"

#include "dlls/entities/list/ehandle.h"

namespace
{
EHANDLE g_hSuppressedHost;
} // namespace

void CRecipientFilterPrediction::SetSuppressedHost(CBaseEntity *pHost)
{
	g_hSuppressedHost = pHost;
}

CBaseEntity *CRecipientFilterPrediction::SuppressedHost()
{
	return s_nDisableCount <= 0 ? g_hSuppressedHost.Get() : nullptr;
}
