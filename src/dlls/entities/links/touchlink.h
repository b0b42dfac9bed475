// touchlink_t: one entry of an entity's touch list, a circular doubly linked
// list whose head (data object kind TOUCHLINK) is a record of the same type.
// Touching is mutual: each of two touching entities lists the other.
#pragma once

#include "game_shared/entitylist/ehandle.h"

enum TouchLinkFlags_t
{
	TOUCHLINK_STARTED = 0x1, // this side has called StartTouch
};

// The stamp of a link refreshed by physics events instead of movement.
constexpr int TOUCHSTAMP_EVENT_DRIVEN = -1;

struct touchlink_t
{
	EHANDLE hTouched;
	// The owner's touchStamp when the link was last refreshed.
	int touchStamp;
	touchlink_t *pNext;
	touchlink_t *pPrev;
	int flags;
};

struct traceresult_t;

// Links come from the pool "g_EdictTouchLinks" of 512; null, with a developer
// message, when all are in use.
touchlink_t *AllocTouchLink();
void FreeTouchLink(touchlink_t *pLink);
int TouchLinksInUse();

// Ends the entity's side of a link: EndTouch when that side had started
// touching and the other entity still exists; then unlinks and frees it.
void NotifyTouchLinkRemoved(CBaseEntity *pEntity, touchlink_t *pLink);
// Removes pEntity from pOther's touch list, pOther hearing EndTouch.
void UnlinkToucher(CBaseEntity *pEntity, CBaseEntity *pOther);
// The trace of the most recent touch, for touch handlers.
const traceresult_t &CurrentTouchTrace();
