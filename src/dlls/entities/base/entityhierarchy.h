// Walks and link operations of the move-parent hierarchy: children form a list
// through m_hMoveChild and m_hMovePeer, newest first.
#pragma once

#include <vector>

class CBaseEntity;

// No hierarchy nests deeper (parenting that would is refused); calls passed along
// the use parent stop there too.
constexpr int MAX_HIERARCHY_DEPTH = 64;

void LinkChild(CBaseEntity *pParent, CBaseEntity *pChild);
void UnlinkChild(CBaseEntity *pParent, CBaseEntity *pChild);
// Detaches the entity and keeps it where it is in the world.
void UnlinkFromParent(CBaseEntity *pEntity);
void UnlinkAllChildren(CBaseEntity *pParent);
// Detaches every player below the entity, each keeping its place in the world
// and its own children (weapons, view model): removing what carries a player
// never removes the player.
void UnlinkPlayersBelow(CBaseEntity *pParent);
// Moves every child to the new parent, each keeping its world position and velocity.
void TransferChildren(CBaseEntity *pOldParent, CBaseEntity *pNewParent);
// Whether the ancestor is found walking up the entity's parent chain.
bool EntityIsParentOf(CBaseEntity *pAncestor, CBaseEntity *pEntity);
// Appends every descendant depth first; returns the list's new count.
int GetAllChildren(CBaseEntity *pParent, std::vector<CBaseEntity *> &list);
// Appends the entity, then its descendants; returns the list's new count.
int GetAllInHierarchy(CBaseEntity *pParent, std::vector<CBaseEntity *> &list);
// Makes the links of restored entities agree, cutting each with a warning: a
// parent chain that loops, child lists that loop or list an entity that names
// another parent (or that an earlier list holds), and a parent that does not
// list its child. A damaged save cannot leave a hierarchy that walks forever.
void RepairRestoredHierarchy(const std::vector<CBaseEntity *> &entities);
