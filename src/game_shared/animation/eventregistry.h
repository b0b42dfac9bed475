// The animation-event registry, one per library: event names to the numbers
// game code handles. The shared events keep fixed numbers (both libraries
// register them alike); event names a model brings that the code does not know
// get private numbers after the highest. The world rebuilds it at every level
// start.
#pragma once

#include "game_shared/animation/namednumberregistry.h"

// Event type flags, of registry entries and of a model's event records
// (StudioEvent_t::m_nType), and where the client's numbered events start.
// A server-side event.
constexpr int ANIMEVENT_FOR_SERVER = 0x1;
// A client-side event.
constexpr int ANIMEVENT_FOR_CLIENT = 0x10;
// Named: the record's number is resolved from its name through the registry.
constexpr int ANIMEVENT_BY_NAME = 0x400;
// Numbered (not named) events from here up are client-side events.
constexpr int AE_FIRST_CLIENT_EVENT = 5000;

using EventRegistryEntry_t = CNamedNumberRegistry::Entry_t;

// Forgets the highest event number (the world's construction).
void EventRegistry_Init();
// Registers the shared events in their fixed order.
void EventRegistry_RegisterSharedEvents();
// False when the name or the number is already registered.
bool EventRegistry_RegisterShared(const char *pszName, int nEvent, int nType);
// The number of a model-private event (new or known, type 0x1); -1 with the
// collision warning for a shared name.
int EventRegistry_RegisterPrivate(const char *pszName);
const EventRegistryEntry_t *EventRegistry_AddEntry(const char *pszName, int nEvent, bool bPrivate, int nType);
// The number of a registered name; -1 when unknown.
int EventRegistry_IndexForName(const char *pszName);
// The name registered for the number; null when none.
const char *EventRegistry_NameForIndex(int nEvent);
// The type flags of the number; -1 when none.
int EventRegistry_GetEventType(int nEvent);
const EventRegistryEntry_t *EventRegistry_FindByName(const char *pszName);
const EventRegistryEntry_t *EventRegistry_FindByIndex(int nEvent);
// Empties the registry and bumps its version.
void EventRegistry_Free();
int EventRegistry_Version();
