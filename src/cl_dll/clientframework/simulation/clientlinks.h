// The link records of the client's entity simulation. Each entity's touch list
// and ground list is a circular doubly linked list whose head, a record of the
// same type, is the entity's data object of kind TOUCHLINK or GROUNDLINK.
// Touching is mutual: each of two touching entities lists the other.
#pragma once

#include "game_shared/entitylist/ehandle.h"

class C_BaseEntity;

// Bit of clienttouchlink_t::flags: this side has dispatched its start-touch.
constexpr int CLIENT_TOUCHLINK_STARTED = 0x1;
// The stamp of a link refreshed by physics events instead of movement.
constexpr int CLIENT_TOUCHSTAMP_EVENT_DRIVEN = -1;

struct clienttouchlink_t
{
	// The other entity. A handle: a link can be one-sided (the pool ran out
	// before the other side's link was made), and the going entity's removal
	// of its own links then never reaches it.
	CHandle<C_BaseEntity> hTouched;
	// The owner's touch stamp when the link was last refreshed.
	int touchStamp;
	clienttouchlink_t *pNext;
	clienttouchlink_t *pPrev;
	int flags;
};

struct clientgroundlink_t
{
	// The entity standing on the list's owner.
	CHandle<C_BaseEntity> entity;
	clientgroundlink_t *pNext;
	clientgroundlink_t *pPrev;
};

// Links come from the pools "g_EdictTouchLinks" (512) and "g_EntityGroundLinks"
// (2048); null, after a developer message, when a pool is used up.
clienttouchlink_t *AllocTouchLink();
void FreeTouchLink(clienttouchlink_t *pLink);
int TouchLinksInUse();
clientgroundlink_t *AllocGroundLink();
void FreeGroundLink(clientgroundlink_t *pLink);
int GroundLinksInUse();
