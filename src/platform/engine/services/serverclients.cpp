/*
 * Keeps one record per client slot and answers for the client in it by entity index. Slot turns an
 * index into a record and guards the other accessors: a bad index or an empty slot gives null,
 * which they pass on as null, -1, false or "". SetMaxClients must come before Connect, as there
 * are no slots until then. Connect fills a free slot and Disconnect resets it, while the user id
 * counter runs on. Returned pointers lead into the records, so they do not outlast the connection.
 */
#include "engine/services/serverclients.h"

#include "engine/network/fakelag.h"

#include <cstdint>
#include <cstdio>

namespace
{
constexpr const char *NETWORK_ID_BOT = "BOT";
constexpr const char *NETWORK_ID_LOCAL = "LOCAL";

// The host has no accounts: a player is its kind of connection (its network
// id) and its name, which stay the same from one session to the next. The id
// is the network id and a 64-bit FNV-1a hash of the whole name in hex, so
// long names that share their start still differ, in 22 characters at most.
std::string UniqueIdOf(const std::string &networkId, const std::string &name)
{
	uint64_t hash = 14695981039346656037ull;
	// Read as unsigned, since a negative char would spread its sign over the upper bits of the
	// hash and change the id.
	for (unsigned char c : name)
	{
		hash ^= c;
		hash *= 1099511628211ull;
	}
	char text[32];
	std::snprintf(text, sizeof(text), "%s_%016llx", networkId.c_str(), static_cast<unsigned long long>(hash));
	return text;
}
} // namespace

void CServerClients::SetMaxClients(int nMaxClients)
{
	// Replaces every record, so pointers into the old ones end here. Zero or less still gives one
	// slot; the next user id is kept.
	m_Slots.assign(nMaxClients > 0 ? nMaxClients : 1, Client());
}

CServerClients::Client *CServerClients::Slot(int nEntityIndex)
{
	// The range is tested before the slot is read. With 4 slots, indices 1 to 4 mean slots 0 to 3.
	if (nEntityIndex < 1 || nEntityIndex > MaxClients() || !m_Slots[nEntityIndex - 1].m_bConnected)
		return nullptr;
	return &m_Slots[nEntityIndex - 1];
}

const CServerClients::Client *CServerClients::Slot(int nEntityIndex) const
{
	// The other overload only reads, and its result becomes const again here.
	return const_cast<CServerClients *>(this)->Slot(nEntityIndex);
}

int CServerClients::Connect(const char *pszName, bool bFake)
{
	// The lowest free slot wins: with entities 1 and 3 connected, the next client becomes 2.
	for (int slot = 0; slot < MaxClients(); ++slot)
	{
		Client &client = m_Slots[slot];
		if (client.m_bConnected)
			continue;
		client = Client();
		client.m_bConnected = true;
		client.m_bFake = bFake;
		client.m_nUserId = m_nNextUserId++;
		client.m_Name = pszName ? pszName : "";
		client.m_NetworkId = bFake ? NETWORK_ID_BOT : NETWORK_ID_LOCAL;
		// Built from the two fields above, so they must be set first. Clients of the same kind and
		// name get the same id.
		client.m_UniqueId = UniqueIdOf(client.m_NetworkId, client.m_Name);
		client.m_nViewEntity = slot + 1;
		return slot + 1;
	}
	return -1;
}

void CServerClients::Disconnect(int nEntityIndex)
{
	// A fresh record also drops the bot and relay marks, the settings and both queues, so the next
	// client inherits nothing.
	if (Client *pClient = Slot(nEntityIndex))
		*pClient = Client();
}

bool CServerClients::IsFake(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	// False also stands for an empty slot; IsConnected tells the two apart.
	return pClient && pClient->m_bFake;
}

void CServerClients::MarkRelay(int nEntityIndex)
{
	if (Client *pClient = Slot(nEntityIndex))
		pClient->m_bRelay = true;
}

bool CServerClients::IsRelay(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient && pClient->m_bRelay;
}

int CServerClients::UserId(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? pClient->m_nUserId : -1;
}

const char *CServerClients::NetworkId(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? pClient->m_NetworkId.c_str() : nullptr;
}

const char *CServerClients::UniqueId(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? pClient->m_UniqueId.c_str() : nullptr;
}

const char *CServerClients::Name(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? pClient->m_Name.c_str() : nullptr;
}

void CServerClients::SetConVarValue(int nEntityIndex, const char *pszName, const char *pszValue)
{
	// A null value is stored as "", which ConVarValue also returns for a setting never sent.
	if (Client *pClient = Slot(nEntityIndex); pClient && pszName)
		pClient->m_ConVars[pszName] = pszValue ? pszValue : "";
}

const char *CServerClients::ConVarValue(int nEntityIndex, const char *pszName) const
{
	const Client *pClient = Slot(nEntityIndex);
	if (!pClient || !pszName)
		return "";
	// Letter case counts here, and find adds no entry for an unknown name.
	auto it = pClient->m_ConVars.find(pszName);
	return it == pClient->m_ConVars.end() ? "" : it->second.c_str();
}

IQChannelInfo *CServerClients::NetInfo(int nEntityIndex)
{
	Client *pClient = Slot(nEntityIndex);
	return pClient && !pClient->m_bFake ? FakeLag().Channel(nEntityIndex) : nullptr;
}

CEdictBitVec *CServerClients::TransmitBits(int nEntityIndex)
{
	Client *pClient = Slot(nEntityIndex);
	return pClient ? &pClient->m_TransmitBits : nullptr;
}

void CServerClients::SetViewEntity(int nEntityIndex, int nViewEntityIndex)
{
	if (Client *pClient = Slot(nEntityIndex))
		pClient->m_nViewEntity = nViewEntityIndex;
}

int CServerClients::ViewEntity(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? pClient->m_nViewEntity : -1;
}

void CServerClients::SetCrosshairAngle(int nEntityIndex, float flPitch, float flYaw)
{
	if (Client *pClient = Slot(nEntityIndex))
	{
		pClient->m_flCrosshairPitch = flPitch;
		pClient->m_flCrosshairYaw = flYaw;
	}
}

bool CServerClients::CrosshairAngle(int nEntityIndex, float &flPitch, float &flYaw) const
{
	const Client *pClient = Slot(nEntityIndex);
	// The caller's angles stay untouched in this case.
	if (!pClient)
		return false;
	flPitch = pClient->m_flCrosshairPitch;
	flYaw = pClient->m_flCrosshairYaw;
	return true;
}

const std::deque<std::string> *CServerClients::PendingCommands(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	// Null means no client, while a client without commands gives an empty queue.
	return pClient ? &pClient->m_Commands.Entries() : nullptr;
}

void CServerClients::QueueCommand(int nEntityIndex, const char *pszText)
{
	if (Client *pClient = Slot(nEntityIndex); pClient && pszText)
		pClient->m_Commands.Push(pszText);
}

const std::deque<std::string> *CServerClients::ConsoleLines(int nEntityIndex) const
{
	const Client *pClient = Slot(nEntityIndex);
	return pClient ? &pClient->m_ConsoleLines.Entries() : nullptr;
}

void CServerClients::AddConsoleLine(int nEntityIndex, const char *pszText)
{
	if (Client *pClient = Slot(nEntityIndex); pClient && pszText)
		pClient->m_ConsoleLines.Push(pszText);
}

void CServerClients::ClearConsoleLines(int nEntityIndex)
{
	if (Client *pClient = Slot(nEntityIndex))
		pClient->m_ConsoleLines.Clear();
}
