/*
 * Keeps one bit per client slot, checking the slot first because std::bitset throws on a position
 * out of range.
 */
#include "ostrum1/network/sendproxyrecipients.h"

void CSendProxyRecipients::SetRecipient(int iClient)
{
	if (IsValidSlot(iClient))
		m_Bits.set(iClient);
}

void CSendProxyRecipients::ClearRecipient(int iClient)
{
	if (IsValidSlot(iClient))
		m_Bits.reset(iClient);
}

void CSendProxyRecipients::SetOnly(int iClient)
{
	ClearAllRecipients();
	// An out-of-range client leaves the set empty, as the clearing is already done.
	SetRecipient(iClient);
}

bool CSendProxyRecipients::IsRecipient(int iClient) const
{
	return IsValidSlot(iClient) && m_Bits.test(iClient);
}
