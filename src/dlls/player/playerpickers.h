// What a player is looking at: the entity its eye line hits, one of a class, or
// the one nearest its view direction, for the debug impulses and the developer
// commands that act on "the entity in front".
#pragma once

class CAI_Link;
class CAI_Node;
class CBaseEntity;
class CBasePlayer;

// The entity the eye line (16384 units) hits, never the world; bHull traces
// against the solid shapes a hull meets, else against hitboxes and debris too.
CBaseEntity *EntityInFront(CBasePlayer *pPlayer, bool bHull);
// The entity the eye line hits when its class matches (a trailing "*" matches any rest).
CBaseEntity *ClassEntityInFront(CBasePlayer *pPlayer, const char *pszClassName);
// The entity of that class in front, else the one of that class whose direction
// from the eyes lies closest to the view direction, within a cosine of 0.95.
CBaseEntity *FindPickerEntityClass(CBasePlayer *pPlayer, const char *pszClassName);
// The AI network's node of the type, or its link, nearest the view direction
// within a cosine of 0.9; none while the level has no node graph.
CAI_Node *FindPickerNode(CBasePlayer *pPlayer, int nodeType);
CAI_Link *FindPickerLink(CBasePlayer *pPlayer);
