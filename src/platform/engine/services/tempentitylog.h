// CTempEntityLog: the temporary entities the server played back. No client
// receives them headlessly, so each is kept with its tick, delay, recipients
// and values as a client would decode them from its send table, the newest
// MAX_LOGGED_TEMPENTS of them, for the console to print.
#pragma once

#include "engine/network/sendtablelayout.h"
#include "engine/services/boundedqueue.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IRecipientFilter;

struct TempEntityLogEntry_t
{
	int m_nTick = 0;
	// The send table's name, e.g. "DT_TEExplosion".
	std::string m_Table;
	int m_nClassID = 0;
	float m_flDelay = 0.0f;
	std::vector<int> m_Recipients;
	// "path = value", one per value the table sent.
	std::vector<std::string> m_Values;
	// False when the values did not fit or could not be read back whole.
	bool m_bComplete = true;
};

class CTempEntityLog
{
public:
	static constexpr size_t MAX_LOGGED_TEMPENTS = 1024;

	void Record(IRecipientFilter &filter, float delay, const void *pSender, const SendPropTable &table, int nClassID,
				int nTick);
	const std::deque<TempEntityLogEntry_t> &Entries() const { return m_Log.Entries(); }
	void Clear() { m_Log.Clear(); }
	// A line per temporary entity, oldest first, each followed by its values.
	void Print() const;

private:
	const CSendTableLayout &LayoutOf(const SendPropTable &table);

	CBoundedQueue<TempEntityLogEntry_t> m_Log{"Temporary entity log", MAX_LOGGED_TEMPENTS};
	std::map<const SendPropTable *, std::unique_ptr<CSendTableLayout>> m_Layouts;
};
