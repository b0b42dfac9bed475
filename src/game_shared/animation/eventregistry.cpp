#include "game_shared/animation/eventregistry.h"

namespace
{
struct SharedEvent_t
{
	const char *m_pszName;
	int m_nType;
};

// In number order: an event's number is its place here.
constexpr SharedEvent_t SHARED_EVENTS[] = {
	{"AE_EMPTY", AE_TYPE_SERVER},
	{"AE_NPC_LEFTFOOT", AE_TYPE_SERVER},
	{"AE_NPC_RIGHTFOOT", AE_TYPE_SERVER},
	{"AE_NPC_BODYDROP_LIGHT", AE_TYPE_SERVER},
	{"AE_NPC_BODYDROP_HEAVY", AE_TYPE_SERVER},
	{"AE_NPC_SWISHSOUND", AE_TYPE_SERVER},
	{"AE_NPC_180TURN", AE_TYPE_SERVER},
	{"AE_NPC_ITEM_PICKUP", AE_TYPE_SERVER},
	{"AE_NPC_WEAPON_DROP", AE_TYPE_SERVER},
	{"AE_NPC_WEAPON_SET_SEQUENCE_NAME", AE_TYPE_SERVER},
	{"AE_NPC_WEAPON_SET_SEQUENCE_NUMBER", AE_TYPE_SERVER},
	{"AE_NPC_WEAPON_SET_ACTIVITY", AE_TYPE_SERVER},
	{"AE_NPC_HOLSTER", AE_TYPE_SERVER},
	{"AE_NPC_DRAW", AE_TYPE_SERVER},
	{"AE_CL_PLAYSOUND", AE_TYPE_CLIENT},
	{"AE_CL_STOPSOUND", AE_TYPE_CLIENT},
	{"AE_START_SCRIPTED_EFFECT", AE_TYPE_SERVER},
	{"AE_STOP_SCRIPTED_EFFECT", AE_TYPE_SERVER},
	{"AE_CLIENT_EFFECT_ATTACH", AE_TYPE_CLIENT},
	{"AE_MUZZLEFLASH", AE_TYPE_CLIENT},
	{"AE_NPC_MUZZLEFLASH", AE_TYPE_CLIENT},
	{"AE_THUMPER_THUMP", AE_TYPE_SERVER},
	{"AE_AMMOCRATE_PICKUP_AMMO", AE_TYPE_SERVER},
	{"AE_NPC_RAGDOLL", AE_TYPE_SERVER},
};

CNamedNumberRegistry &Events()
{
	static CNamedNumberRegistry s_Registry("Event");
	return s_Registry;
}
} // namespace

void EventRegistry_Init()
{
	Events().ResetHighest();
}

void EventRegistry_RegisterSharedEvents()
{
	int nEvent = 0;
	for (const SharedEvent_t &event : SHARED_EVENTS)
		EventRegistry_RegisterShared(event.m_pszName, nEvent++, event.m_nType);
}

bool EventRegistry_RegisterShared(const char *pszName, int nEvent, int nType)
{
	return Events().RegisterShared(pszName, nEvent, nType);
}

int EventRegistry_RegisterPrivate(const char *pszName)
{
	return Events().RegisterPrivate(pszName, AE_TYPE_SERVER);
}

const EventRegistryEntry_t *EventRegistry_AddEntry(const char *pszName, int nEvent, bool bPrivate, int nType)
{
	return Events().AddEntry(pszName, nEvent, bPrivate, nType);
}

int EventRegistry_IndexForName(const char *pszName)
{
	return Events().NumberForName(pszName);
}

const char *EventRegistry_NameForIndex(int nEvent)
{
	return Events().NameForNumber(nEvent);
}

int EventRegistry_GetEventType(int nEvent)
{
	const EventRegistryEntry_t *pEntry = Events().FindByNumber(nEvent);
	return pEntry ? pEntry->m_nType : -1;
}

const EventRegistryEntry_t *EventRegistry_FindByName(const char *pszName)
{
	return Events().FindByName(pszName);
}

const EventRegistryEntry_t *EventRegistry_FindByIndex(int nEvent)
{
	return Events().FindByNumber(nEvent);
}

void EventRegistry_Free()
{
	Events().Free();
}

int EventRegistry_Version()
{
	return Events().Version();
}
