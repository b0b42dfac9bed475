// Game event files are game data: any bytes must give definitions (or none) that
// events can then be created from, fired, packed for the clients and unpacked
// for the client's listeners; the same bytes as a packet are refused or read.
#include "engine/services/gameeventmanager.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	KeyValues *pRoot = new KeyValues("gameevents");
	pRoot->LoadFromBuffer("fuzz.res", text.c_str());

	CGameEventManager manager;
	manager.AddDefinitions(pRoot, "fuzz.res");
	pRoot->Destroy();

	for (int nEventId = 0; nEventId < manager.EventCount(); ++nEventId)
	{
		IGameEvent *pEvent = manager.CreateEvent(manager.Descriptor(nEventId)->m_Name.c_str());
		for (const GameEventKey_t &key : manager.Descriptor(nEventId)->m_Keys)
			pEvent->SetString(key.m_Name.c_str(), text.substr(0, size % 64).c_str());
		manager.FireEvent(pEvent);
	}
	for (const QueuedGameEvent_t &queued : manager.TakeClientQueue())
	{
		if (!manager.DeliverToClient(queued))
			__builtin_trap();
	}
	const std::vector<uint8_t> packet(pData, pData + std::min<size_t>(size, CGameEventManager::MAX_EVENT_BYTES));
	manager.DeliverToClient({0, packet, static_cast<int>(packet.size() * 8)});
	return 0;
}
