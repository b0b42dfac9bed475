// IClientVehicle: what a client entity the player can ride offers prediction:
// its own hooks around the player's move, in place of the shared movement,
// and its say in where the seated player looks.
#pragma once

class C_BaseEntity;
class C_BasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

class IClientVehicle
{
public:
	virtual void SetupMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper,
						   PlayerMoveData *pMove) = 0;
	virtual void ProcessMovement(C_BasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	virtual void FinishMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, PlayerMoveData *pMove) = 0;
	// The seat (role) the entity takes in the vehicle; -1 for none.
	virtual int GetOccupantRole(C_BaseEntity *pEntity) = 0;
	// Whether the player's own weapons run in that seat.
	virtual bool OccupantUsesWeapons(int role) = 0;
	// Edits the seated player's command before it is sent (its view angles).
	virtual void AdjustViewAngles(C_BasePlayer *pPlayer, CUserCmd *pCommand) = 0;

protected:
	~IClientVehicle() = default;
};
