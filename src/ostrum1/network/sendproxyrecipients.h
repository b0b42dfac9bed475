// The clients a nested network table goes to; a table proxy may narrow them.
#pragma once

#include <bitset>

class CSendProxyRecipients
{
public:
	static constexpr int MAX_RECIPIENTS = 64;

	CSendProxyRecipients() { SetAllRecipients(); }

	void SetAllRecipients() { m_Bits.set(); }
	void ClearAllRecipients() { m_Bits.reset(); }
	// Client slots outside 0 .. MAX_RECIPIENTS - 1 are ignored.
	void SetRecipient(int iClient);
	void ClearRecipient(int iClient);
	// Leaves only this client.
	void SetOnly(int iClient);
	bool IsRecipient(int iClient) const;
	bool HasAny() const { return m_Bits.any(); }

private:
	static bool IsValidSlot(int iClient) { return iClient >= 0 && iClient < MAX_RECIPIENTS; }

	std::bitset<MAX_RECIPIENTS> m_Bits;
};
