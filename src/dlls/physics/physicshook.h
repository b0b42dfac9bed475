// CPhysicsHook: the physics game system, and the "Physics" save block. Nothing
// creates a level's physics environment yet, so the block carries no data.
#pragma once

#include "game_shared/saverestore/saverestoreblockhandler.h"
#include "game_shared/gamesystem.h"

class CPhysicsHook final : public CBaseGameSystem
{
};

CPhysicsHook &PhysicsGameSystem();
ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler();

// A thing of about that mass in kilograms, for mass reports ("a car").
const char *PhysicsMassEquivalentName(float flMass);
