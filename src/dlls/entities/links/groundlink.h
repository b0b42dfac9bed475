// groundlink_t: one entry of the list of entities standing on an entity, a
// circular doubly linked list whose head (data object kind GROUNDLINK) is a
// record of the same type. The standing entity itself keeps m_hGroundEntity.
#pragma once

#include "game_shared/entitylist/ehandle.h"

struct groundlink_t
{
	EHANDLE entity;
	groundlink_t *pNext;
	groundlink_t *pPrev;
};

// Links come from the pool "g_EntityGroundLinks" of 2048; null, with a
// developer message, when all are in use.
groundlink_t *AllocGroundLink();
void FreeGroundLink(groundlink_t *pLink);
int GroundLinksInUse();

// Takes pStanding off pGround's list (it loses FL_GROUNDED), destroying the
// list when it empties.
void NotifyGroundLinkRemoved(CBaseEntity *pStanding, CBaseEntity *pGround);
