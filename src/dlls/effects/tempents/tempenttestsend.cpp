/*
 * Wraps a kind's Create in a broadcast filter and a zero delay, so a Test method has only to fill
 * its fields first.
 */
#include "dlls/effects/tempents/tempenttestsend.h"

#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/gameinterface/recipientfilter.h"

void SendTestSampleToAll(CBaseTempEntity &kind)
{
	CBroadcastRecipientFilter filter;
	kind.Create(filter, 0.0f);
}
