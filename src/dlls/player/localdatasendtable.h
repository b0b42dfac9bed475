// The network table of a player's local data, sent to its own client only.
#pragma once

#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_Local;

// The table proxy the player's table embeds DT_Local with: only the client of
// the entity's own slot receives it.
const void *SendProxy_OnlyToOwner(const SendProp *pProp, const void *pStruct, const void *pData,
								  CSendProxyRecipients *pRecipients);
