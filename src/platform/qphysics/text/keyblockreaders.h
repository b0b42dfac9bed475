// Readers of the fluid, ragdoll joint and material table blocks: each reads the
// library's keys into the record and gathers the others for the game; a
// refused block is reported and leaves the record half read (callers read into
// a copy).
#pragma once

#include "qphysics/text/blockkeys.h"

#include "interfaces/iqphysicskeys.h"

#include <string>
#include <unordered_map>

class CCollisionTextReport;
class IQPhysicsSurfaceProps;

bool ReadFluidBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report, physfluiddesc_t &fluid,
					BlockKeys_t &other);

// "parent" and "child" are element indices or names of solids (lower-case keys).
bool ReadRagdollJointBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
						   const std::unordered_map<std::string, int> &solidsByName, ragdolljointdesc_t &joint,
						   BlockKeys_t &other);

// Keys are entry numbers, values surface names (looked up in the surface
// properties; unknown names and no surface properties give "default", else 0)
// or surface indices.
bool ReadMaterialTableBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
							const IQPhysicsSurfaceProps *pSurfaceProps, int *pTable);

// The index of a surface name, that of "default" for an unknown one, 0 without either.
int CollisionSurfaceIndex(const IQPhysicsSurfaceProps *pSurfaceProps, const std::string &name);
