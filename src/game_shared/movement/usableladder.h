// IUsableLadder: what the shared player movement reads of a usable ladder (its
// mount points and switches) and tells it (a player got on or off). Every
// usable ladder of a library registers in that library's list while it exists.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class IUsableLadder
{
public:
	// The mount points in world space.
	virtual void GetTopPosition(Vector &top) = 0;
	virtual void GetBottomPosition(Vector &bottom) = 0;
	virtual bool IsEnabled() const = 0;
	// A fake ladder reports mounting but never carries the player.
	virtual bool IsFake() const = 0;
	virtual CBaseEntity *GetLadderEntity() = 0;
	virtual int DismountCount() const = 0;
	// The dismount point's position; false when that point is gone.
	virtual bool GetDismountPosition(int index, Vector &position) = 0;
	virtual void PlayerGotOn(CBasePlayer *pPlayer) = 0;
	virtual void PlayerGotOff(CBasePlayer *pPlayer) = 0;

protected:
	~IUsableLadder() = default;
};

// The library's usable ladders, in the order they were made; in the server
// every one is a CFuncLadder, whose ladder list this is.
inline std::vector<IUsableLadder *> &UsableLadders()
{
	static std::vector<IUsableLadder *> s_Ladders;
	return s_Ladders;
}
