/*
 * Turns event definitions into numbered descriptors and carries fired events to their listeners.
 * An event's number is its index in m_Descriptors, and that number followed by the values in key
 * order is all a packet holds. QueueForClients writes that layout and DeliverToClient reads it
 * back, so their two switches must change together. An event fired on the server is packed unless
 * it is server-only, handed to the server-side listeners, logged and destroyed. Definitions have
 * to be loaded before events are created or fired, since both look the name up.
 */
#include "engine/services/gameeventmanager.h"
#include "engine/services/gameeventkeys.h"

#include "engine/host/gamefiles.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
CGameEventManager g_GameEventManager;
} // namespace

CGameEventManager &GameEventManager()
{
	return g_GameEventManager;
}

int CGameEventManager::LoadEventsFromFile(const char *pszFileName)
{
	if (!pszFileName)
		return 0;
	std::string text;
	std::string reason;
	if (!ReadGameFile(m_pFileSystem, pszFileName, text, reason))
	{
		Warning("Game events: cannot read \"%s\": %s\n", pszFileName, reason.c_str());
		return 0;
	}
	KeyValues *pRoot = new KeyValues("gameevents");
	int nDefined = 0;
	if (pRoot->LoadFromBuffer(pszFileName, text.c_str(), m_pFileSystem, GAME_FILES_PATH_ID))
		nDefined = AddDefinitions(pRoot, pszFileName);
	// The descriptors hold names in strings of their own, so the tree can go once AddDefinitions
	// is done with it.
	pRoot->Destroy();
	return nDefined;
}

int CGameEventManager::AddDefinitions(KeyValues *pRoot, const char *pszSource)
{
	int nDefined = 0;
	// Top-level blocks are peers of the root, so the walk starts at the root itself and takes the
	// events from each block's children.
	for (KeyValues *pBlock = pRoot; pBlock; pBlock = pBlock->GetNextKey())
	{
		for (KeyValues *pEvent = pBlock->GetFirstSubKey(); pEvent; pEvent = pEvent->GetNextKey())
			nDefined += DefineEvent(pEvent, pszSource) ? 1 : 0;
	}
	return nDefined;
}

bool CGameEventManager::DefineEvent(KeyValues *pEventBlock, const char *pszSource)
{
	const char *pszName = pEventBlock->GetName();
	if (pEventBlock->GetValueType() != KeyValues::TYPE_NONE)
	{
		Warning("%s: game event \"%s\" is a value, not a block of keys\n", pszSource, pszName);
		return false;
	}

	GameEventDescriptor_t descriptor{0, pszName, {}};
	for (KeyValues *pKey = pEventBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		GameEventKeyType_t nType;
		// A nested block has no type text to read, so the warning below shows "a block" as its
		// type.
		const char *pszType = pKey->GetValueType() == KeyValues::TYPE_NONE ? "a block" : pKey->GetString();
		if (!GameEventKeyTypeFromName(pszType, nType))
		{
			Warning("%s: key \"%s\" of game event \"%s\" has unknown type \"%s\"; it is left out\n", pszSource,
					pKey->GetName(), pszName, pszType);
			continue;
		}
		descriptor.m_Keys.push_back({pKey->GetName(), nType});
	}

	const GameEventDescriptor_t *pKnown = FindDescriptor(pszName);
	if (pKnown)
	{
		// A redefined event keeps its number and its slot. Number 5 stays at index 5, so the
		// numbers of the other events do not shift and packets already queued still name the right
		// event.
		descriptor.m_nEventId = pKnown->m_nEventId;
		m_Descriptors[pKnown->m_nEventId] = std::move(descriptor);
		return true;
	}
	// EVENT_ID_BITS is 9, so the numbers 0 to 511 fit in a packet and a 513th event could not be
	// told from another. Redefinitions returned above and still work when the table is full.
	if (EventCount() >= MAX_EVENTS)
	{
		Warning("%s: game event \"%s\" left out: at most %d events can be defined\n", pszSource, pszName,
				MAX_EVENTS);
		return false;
	}
	descriptor.m_nEventId = EventCount();
	m_Descriptors.push_back(std::move(descriptor));
	return true;
}

// The result points into m_Descriptors, so it holds only until the next definition is added or
// replaced.
const GameEventDescriptor_t *CGameEventManager::FindDescriptor(const char *pszName) const
{
	for (const GameEventDescriptor_t &descriptor : m_Descriptors)
	{
		// Event names are key-value names, which compare without regard to case.
		if (pszName && Q_stricmp(descriptor.m_Name.c_str(), pszName) == 0)
			return &descriptor;
	}
	return nullptr;
}

const GameEventDescriptor_t *CGameEventManager::Descriptor(int nEventId) const
{
	return nEventId >= 0 && nEventId < EventCount() ? &m_Descriptors[nEventId] : nullptr;
}

// A listener is registered once whatever its side: adding it again for the other side returns
// false and leaves the first side in force.
bool CGameEventManager::AddListener(IGameEventListener *pListener, bool bServerSide)
{
	bool bKnown = std::any_of(m_Listeners.begin(), m_Listeners.end(),
							  [pListener](const Listener &listener) { return listener.m_pListener == pListener; });
	if (!pListener || bKnown)
		return false;
	m_Listeners.push_back({pListener, bServerSide});
	return true;
}

void CGameEventManager::RemoveListener(IGameEventListener *pListener)
{
	std::erase_if(m_Listeners, [pListener](const Listener &listener) { return listener.m_pListener == pListener; });
}

// Makes the event under the name as defined, with its keys in definition order and set to empty or
// zero. Local keys are not made. The event belongs to the caller until one of the fire methods
// takes it.
IGameEvent *CGameEventManager::CreateEvent(const char *pszName)
{
	const GameEventDescriptor_t *pDescriptor = FindDescriptor(pszName);
	if (!pDescriptor)
		return nullptr;
	KeyValues *pEvent = new KeyValues(pDescriptor->m_Name.c_str());
	CEventKeys keys(pEvent);
	for (const GameEventKey_t &key : pDescriptor->m_Keys)
	{
		if (key.m_nType == EVENT_KEY_STRING)
			keys.SetString(key.m_Name.c_str(), "");
		else if (key.m_nType == EVENT_KEY_FLOAT)
			keys.SetFloat(key.m_Name.c_str(), 0.0f);
		else if (key.m_nType != EVENT_KEY_LOCAL)
			keys.SetInt(key.m_Name.c_str(), 0);
	}
	return pEvent;
}

bool CGameEventManager::FireEvent(IGameEvent *pEvent)
{
	return Fire(pEvent, false);
}

bool CGameEventManager::FireEventServerOnly(IGameEvent *pEvent)
{
	return Fire(pEvent, true);
}

// Takes over any event that is not null: it is destroyed whether or not its name is defined, so
// the caller must not touch it afterwards.
bool CGameEventManager::Fire(IGameEvent *pEvent, bool bServerOnly)
{
	if (!pEvent)
		return false;
	const GameEventDescriptor_t *pDescriptor = FindDescriptor(pEvent->GetName());
	if (!pDescriptor)
	{
		Warning("Game event \"%s\" is not defined by any event file\n", pEvent->GetName());
		pEvent->Destroy();
		return false;
	}
	// Packed before the listeners read it: reading a key as text changes its type.
	if (!bServerOnly)
		QueueForClients(*pDescriptor, pEvent);

	HandToListeners(pEvent, true);
	// Logged after the listeners ran, so the line shows any values they changed, while the
	// clients' packet holds the values as fired.
	RecordFired(*pDescriptor, pEvent);
	pEvent->Destroy();
	return true;
}

void CGameEventManager::RecordFired(const GameEventDescriptor_t &descriptor, IGameEvent *pEvent)
{
	// The listeners may have changed the event's keys: they are looked up anew.
	CEventKeys keys(pEvent);
	std::string line = descriptor.m_Name;
	for (const GameEventKey_t &key : descriptor.m_Keys)
		line += " " + key.m_Name + "=" + keys.GetString(key.m_Name.c_str(), "");
	m_FiredLog.Push(std::move(line));
}

void CGameEventManager::PrintFiredLog() const
{
	for (const std::string &line : m_FiredLog.Entries())
		Msg("%s\n", line.c_str());
}

void CGameEventManager::HandToListeners(IGameEvent *pEvent, bool bServerSide)
{
	// A listener may add or remove listeners while it hears the event.
	std::vector<Listener> listeners = m_Listeners;
	// Walking the copy means a listener added during the event first hears the next one, and one
	// removed during it is still called for this one.
	for (const Listener &listener : listeners)
	{
		if (listener.m_bServerSide == bServerSide)
			listener.m_pListener->FireGameEvent(pEvent);
	}
}

// Reaches the client-side listeners directly: nothing is packed, queued or logged. It takes the
// event over just as Fire does.
bool CGameEventManager::FireEventClientSide(IGameEvent *pEvent)
{
	if (!pEvent)
		return false;
	if (!FindDescriptor(pEvent->GetName()))
	{
		Warning("Game event \"%s\" is not defined by any event file\n", pEvent->GetName());
		pEvent->Destroy();
		return false;
	}
	HandToListeners(pEvent, false);
	pEvent->Destroy();
	return true;
}

bool CGameEventManager::DeliverToClient(const QueuedGameEvent_t &queued)
{
	CBitReader reader(queued.m_Data.data(), static_cast<int>(queued.m_Data.size()), queued.m_nBits);
	// The number is taken from the packed bits, not from m_nEventId. Nine bits can name 511 even
	// when only 200 events are defined, and Descriptor answers null for such a number.
	const GameEventDescriptor_t *pDescriptor = Descriptor(static_cast<int>(reader.ReadUnsignedBits(EVENT_ID_BITS)));
	IGameEvent *pEvent = pDescriptor ? CreateEvent(pDescriptor->m_Name.c_str()) : nullptr;
	if (!pEvent)
	{
		Warning("Game event packet: no event of that number; dropped\n");
		return false;
	}
	// As large as the largest packed event, so a string that QueueForClients could pack fits here.
	char text[MAX_EVENT_BYTES];
	CEventKeys keys(pEvent);
	for (const GameEventKey_t &key : pDescriptor->m_Keys)
	{
		const char *pszKey = key.m_Name.c_str();
		switch (key.m_nType)
		{
		case EVENT_KEY_STRING:
			reader.ReadString(text, sizeof(text));
			keys.SetString(pszKey, text);
			break;
		case EVENT_KEY_FLOAT:
			keys.SetFloat(pszKey, reader.ReadFloat());
			break;
		case EVENT_KEY_LONG:
			keys.SetInt(pszKey, reader.ReadInt32());
			break;
		case EVENT_KEY_SHORT:
			keys.SetInt(pszKey, reader.ReadShort());
			break;
		case EVENT_KEY_BYTE:
			keys.SetInt(pszKey, static_cast<int>(reader.ReadUInt8()));
			break;
		case EVENT_KEY_BOOL:
			keys.SetInt(pszKey, reader.ReadBit());
			break;
		// Local keys take no bits in the packet; skipping them here and in QueueForClients keeps
		// the later keys aligned.
		case EVENT_KEY_LOCAL:
			break;
		}
	}
	// Checked once, after all the keys and before any listener is called, so that a short packet
	// never shows listeners a half-filled event.
	if (reader.IsOverflowed())
	{
		Warning("Game event packet \"%s\" ends before its keys do; dropped\n", pDescriptor->m_Name.c_str());
		pEvent->Destroy();
		return false;
	}
	HandToListeners(pEvent, false);
	pEvent->Destroy();
	return true;
}

void CGameEventManager::QueueForClients(const GameEventDescriptor_t &descriptor, IGameEvent *pEvent)
{
	// Cleared, so that the bits of the last byte past the event's end go out as
	// zeros rather than whatever the stack held.
	uint8_t buffer[MAX_EVENT_BYTES] = {};
	CBitWriter writer(buffer, sizeof(buffer));
	writer.WriteUnsignedBits(descriptor.m_nEventId, EVENT_ID_BITS);
	CEventKeys keys(pEvent);
	for (const GameEventKey_t &key : descriptor.m_Keys)
	{
		const char *pszKey = key.m_Name.c_str();
		switch (key.m_nType)
		{
		case EVENT_KEY_STRING:
			writer.WriteString(keys.GetString(pszKey, ""));
			break;
		case EVENT_KEY_FLOAT:
			writer.WriteFloat(keys.GetFloat(pszKey, 0.0f));
			break;
		case EVENT_KEY_LONG:
			writer.WriteInt32(keys.GetInt(pszKey, 0));
			break;
		case EVENT_KEY_SHORT:
			writer.WriteShort(keys.GetInt(pszKey, 0));
			break;
		case EVENT_KEY_BYTE:
			// Only the low eight bits travel: 300 goes out as 44 and -1 as 255.
			writer.WriteUInt8(keys.GetInt(pszKey, 0) & 0xFF);
			break;
		case EVENT_KEY_BOOL:
			writer.WriteBit(keys.GetInt(pszKey, 0) != 0);
			break;
		case EVENT_KEY_LOCAL:
			break;
		}
	}
	// An event too long is dropped whole rather than cut. Fire ignores this, so the server-side
	// listeners and the log still get it.
	if (writer.IsOverflowed())
	{
		Warning("Game event \"%s\" is longer than %d bytes and was not sent to the clients\n",
				descriptor.m_Name.c_str(), MAX_EVENT_BYTES);
		return;
	}
	// The bit count goes along because the last byte may be partly used: a number and one bool are
	// 10 bits in 2 bytes, and the reader needs the 10 to notice a packet that ends early.
	m_ClientQueue.Push(
		{descriptor.m_nEventId, std::vector<uint8_t>(buffer, buffer + writer.GetNumBytesWritten()), writer.GetNumBitsWritten()});
}

PUBLISH_INTERFACE_OBJECT(CGameEventManager, IGameEventManager, GAMEEVENTSMANAGER_INTERFACE_VERSION,
								  g_GameEventManager);
