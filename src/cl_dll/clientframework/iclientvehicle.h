// IClientVehicle: what a client entity the player can ride offers the player
// code, prediction and the HUD: who sits in which seat and where he looks
// from, its own steps around the seated player's move, its say in the seated
// player's view angles, field of view and clip planes, and its HUD parts.
#pragma once

#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_BasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

class IClientVehicle
{
public:
	// What every vehicle answers: its occupants, their view and their move.
	// The entity in the role; null for an empty seat.
	virtual C_BaseEntity *GetOccupant(int role) = 0;
	// The seat (role) the entity takes in the vehicle; -1 for none.
	virtual int GetOccupantRole(C_BaseEntity *pEntity) = 0;
	// Where the occupant of the role looks from this frame.
	virtual void GetOccupantView(int role, Vector &origin, QAngle &angles) = 0;
	// Whether the player's own weapons run in that seat.
	virtual bool OccupantUsesWeapons(int role) = 0;
	virtual void PrepareMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper,
							 PlayerMoveData *pMove) = 0;
	virtual void RunMove(C_BasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	virtual void CompleteMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, PlayerMoveData *pMove) = 0;
	virtual void OccupantItemFrame(C_BasePlayer *pPlayer) = 0;

	// What the client adds.
	// The field of view the vehicle last gave its driver (0: none of its own).
	virtual void GetViewFov(float &flFov) = 0;
	// Edits the seated player's command before it is sent (its view angles).
	virtual void AdjustViewAngles(C_BasePlayer *pPlayer, CUserCmd *pCommand) = 0;
	// Draws the vehicle's part of the HUD.
	virtual void DrawHud() = 0;
	// Whether the player's item frame hands itself to OccupantItemFrame.
	virtual bool WantsItemFrame() = 0;
	virtual C_BaseEntity *GetVehicleEntity() = 0;
	virtual void GetViewClipPlanes(float &flNear, float &flFar) = 0;
	// Queries kept for later vehicles; the driveable vehicle answers the defaults.
	virtual int ReservedVehicleQueryA() = 0;
	virtual int ReservedVehicleQueryB() = 0;
	virtual bool ReservedVehicleQueryC() = 0;
	virtual int ReservedVehicleQueryD() = 0;

protected:
	~IClientVehicle() = default;
};
