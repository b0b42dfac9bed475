/*
 * Keeps the animation events' names, numbers and types in one registry inside Events(). That
 * registry starts out empty, so EventRegistry_RegisterSharedEvents has to run before shared names
 * resolve, and again after EventRegistry_Free. It should also run before models register private
 * names, so that the shared numbers are taken first.
 */
#include "game_shared/animation/eventregistry.h"

namespace
{
// Holds no number, so inserting a row anywhere but at the end of the table renumbers the events
// after it: AE_EMPTY is 0, AE_NPC_LEFTFOOT 1 and AE_NPC_RAGDOLL 23.
struct SharedEvent_t
{
	const char *m_pszName;
	int m_nType;
};

// In number order: an event's number is its place here.
constexpr SharedEvent_t SHARED_EVENTS[] = {
	{"AE_EMPTY", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_LEFTFOOT", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_RIGHTFOOT", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_BODYDROP_LIGHT", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_BODYDROP_HEAVY", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_SWISHSOUND", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_180TURN", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_ITEM_PICKUP", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_WEAPON_DROP", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_WEAPON_SET_SEQUENCE_NAME", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_WEAPON_SET_SEQUENCE_NUMBER", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_WEAPON_SET_ACTIVITY", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_HOLSTER", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_DRAW", ANIMEVENT_FOR_SERVER},
	{"AE_CL_PLAYSOUND", ANIMEVENT_FOR_CLIENT},
	{"AE_CL_STOPSOUND", ANIMEVENT_FOR_CLIENT},
	{"AE_START_SCRIPTED_EFFECT", ANIMEVENT_FOR_SERVER},
	{"AE_STOP_SCRIPTED_EFFECT", ANIMEVENT_FOR_SERVER},
	{"AE_CLIENT_EFFECT_ATTACH", ANIMEVENT_FOR_CLIENT},
	{"AE_MUZZLEFLASH", ANIMEVENT_FOR_CLIENT},
	{"AE_NPC_MUZZLEFLASH", ANIMEVENT_FOR_CLIENT},
	{"AE_THUMPER_THUMP", ANIMEVENT_FOR_SERVER},
	{"AE_AMMOCRATE_PICKUP_AMMO", ANIMEVENT_FOR_SERVER},
	{"AE_NPC_RAGDOLL", ANIMEVENT_FOR_SERVER},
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
	// The count advances even when a registration fails, so the events after it still get the
	// numbers of their places.
	for (const SharedEvent_t &event : SHARED_EVENTS)
		EventRegistry_RegisterShared(event.m_pszName, nEvent++, event.m_nType);
}

bool EventRegistry_RegisterShared(const char *pszName, int nEvent, int nType)
{
	return Events().RegisterShared(pszName, nEvent, nType);
}

int EventRegistry_RegisterPrivate(const char *pszName)
{
	// A name that comes from a model carries no side of its own here, so it is registered as a
	// server event.
	return Events().RegisterPrivate(pszName, ANIMEVENT_FOR_SERVER);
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
	// Test for -1 before masking the type: it has every bit set and would pass as any flag.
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
