// Game event files are game data: any bytes must give definitions (or none) that
// events can then be created from, fired and packed for the clients.
#include "engine/services/gameeventmanager.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
	manager.TakeClientQueue();
	return 0;
}
