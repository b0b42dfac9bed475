// INotify: one entity watches another and hears its named events (as inputs)
// and its system events (teleported, destroyed). The one notify list behind
// g_pNotify keeps the pairs and forgets an entity when it is deleted.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

enum notify_system_event_t
{
	NOTIFY_EVENT_TELEPORT = 0,
	NOTIFY_EVENT_DESTROY = 1,
};

struct notify_teleport_params_t
{
	const Vector &m_vecPrevOrigin;
	const QAngle &m_angPrevAngles;
	bool m_bPhysicsRotate;
};

struct notify_destroy_params_t
{
	CBaseEntity **m_ppEntity;
};

struct notify_system_event_params_t
{
	const notify_teleport_params_t *m_pTeleport = nullptr;
	const notify_destroy_params_t *m_pDestroy = nullptr;
};

class INotify
{
public:
	// Marks the watched entity ENTFLAG_WATCHED and adds the pair (again when present).
	virtual void AddEntity(CBaseEntity *pNotify, CBaseEntity *pWatched) = 0;
	// Removes every equal pair.
	virtual void RemoveEntity(CBaseEntity *pNotify, CBaseEntity *pWatched) = 0;
	// Sends the event name as an input to every entity watching this one.
	virtual void ReportNamedEvent(CBaseEntity *pEntity, const char *pszEventName) = 0;
	virtual void ReportSystemEvent(CBaseEntity *pEntity, notify_system_event_t eventType,
								   const notify_system_event_params_t &params) = 0;
	// Removes every pair the entity is part of, either side.
	virtual void ClearEntity(CBaseEntity *pEntity) = 0;

protected:
	~INotify() = default;
};

extern INotify *g_pNotify;

// Level start and end of the notify list (the entity-list game system).
void NotifyList_LevelInitPreEntity();
void NotifyList_LevelShutdownPreEntity();
