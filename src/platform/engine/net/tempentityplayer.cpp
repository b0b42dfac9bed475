/*
 * Holds temporary entities as encoded bits until their delay is over, then decodes them into the
 * client's event object. Queue encodes into a buffer the event owns, so the sender's object is not
 * needed afterwards; Play picks the due events and PlayEvent decodes each. Waiting events refer to
 * their class by its id in the bound table, which is why Bind drops them. Until Bind has given a
 * table, Queue refuses everything.
 */
#include "engine/net/tempentityplayer.h"

#include "engine/net/entityencoding.h"
#include "engine/net/netclasses.h"
#include "engine/net/valuestore.h"
#include "interfaces/clientclass.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <string>

namespace
{
// Room for one temporary entity's values; they are a handful of fields.
constexpr size_t EVENT_BUFFER_BYTES = 4096;
// The proxies of an event's values get this in place of an entity index.
constexpr int EVENT_OBJECT_ID = -1;
} // namespace

void CTempEntityPlayer::Bind(const CNetClassTable *pClasses, int client)
{
	m_pClasses = pClasses;
	m_nClient = client;
	m_Waiting.clear();
}

int CTempEntityPlayer::FindClass(const SendPropTable &table) const
{
	for (int i = 0; i < m_pClasses->Count(); ++i)
	{
		// Classes are matched by the address of the send table, so an equal copy of a table would
		// not be found.
		if (m_pClasses->Class(i).m_pServerClass->m_pTable == &table)
			return i;
	}
	return -1;
}

bool CTempEntityPlayer::Queue(const SendPropTable &table, const void *pSender, float flDelay, float flNow)
{
	if (!m_pClasses || !pSender)
		return false;
	const int iClass = FindClass(table);
	const ClientClassRegistration *pClientClass = iClass >= 0 ? m_pClasses->Class(iClass).m_pClientClass : nullptr;
	if (!pClientClass || !pClientClass->m_pCreateEventFn)
		return false;
	if (m_Waiting.size() >= MAX_WAITING_EVENTS)
	{
		Warning("net: %zu temporary entities wait already; one more is dropped\n", m_Waiting.size());
		return false;
	}
	const CSendTableLayout &layout = *m_pClasses->Class(iClass).m_pLayout;
	CEncodedEntity values;
	std::vector<uint32_t> scratch;
	// Encoded as new at tick 0 and written since tick -1, so every value goes out: an event has no
	// earlier state to take changes from.
	values.Encode(*m_pClasses->Class(iClass).m_pPlan, pSender, m_nClient, 0, true, scratch);
	Event event{flNow + flDelay, iClass, std::vector<uint8_t>(EVENT_BUFFER_BYTES), 0};
	CBitWriter writer("temporary entity", event.m_Data.data(), static_cast<int>(event.m_Data.size()));
	writer.SetAssertOnOverflow(false);
	values.WriteValues(layout, -1, writer);
	if (writer.IsOverflowed())
	{
		Warning("net: a temporary entity of %s does not fit %zu bytes; dropped\n",
				m_pClasses->Class(iClass).m_pServerClass->m_pNetworkName, EVENT_BUFFER_BYTES);
		return false;
	}
	event.m_nBits = writer.GetNumBitsWritten();
	// The size becomes the byte count PlayEvent gives its reader, in place of the full 4096.
	event.m_Data.resize(static_cast<size_t>(writer.GetNumBytesWritten()));
	m_Waiting.push_back(std::move(event));
	return true;
}

int CTempEntityPlayer::Play(float flNow)
{
	int nPlayed = 0;
	std::vector<Event> waiting;
	// The list is swapped out first, so an event queued by client code during playback goes to
	// m_Waiting without disturbing this loop, and waits for a later call. Events not yet due go
	// back in their old order; one due exactly at flNow plays.
	waiting.swap(m_Waiting);
	for (Event &event : waiting)
	{
		if (event.m_flPlayTime > flNow)
		{
			m_Waiting.push_back(std::move(event));
			continue;
		}
		PlayEvent(event);
		++nPlayed;
	}
	return nPlayed;
}

void CTempEntityPlayer::PlayEvent(const Event &event)
{
	const NetClass &netClass = m_pClasses->Class(event.m_iClass);
	const int nBytes = static_cast<int>(event.m_Data.size());
	CBitReader reader("temporary entity", event.m_Data.data(), nBytes, event.m_nBits);
	std::string reason;
	m_Values.clear();
	// Parsing comes before the event object is fetched, so bad data never reaches it. It records
	// where each value lies, and the same reader then seeks back to those places.
	if (!ParseEntityValues(netClass, reader, m_Values, reason))
	{
		Warning("net: a temporary entity of %s was not played: %s\n", netClass.m_pServerClass->m_pNetworkName,
				reason.empty() ? "its values end early" : reason.c_str());
		return;
	}
	IClientNetworkable *pEvent = netClass.m_pClientClass->m_pCreateEventFn();
	void *pBase = pEvent ? pEvent->GetDataTableBasePtr() : nullptr;
	if (!pBase)
		return;
	pEvent->PreDataUpdate(DATA_UPDATE_CREATED);
	StoreEntityValues(netClass, m_Values.data(), static_cast<int>(m_Values.size()), reader, pBase, EVENT_OBJECT_ID);
	pEvent->PostDataUpdate(DATA_UPDATE_CREATED);
}
