// CGameRules: the rules of the running game. This first form answers only the
// collision-group question the entity framework's traces ask.
#pragma once

class CGameRules
{
public:
	virtual ~CGameRules() = default;
	// Whether objects of the two collision groups collide; symmetric. Until the
	// rules' table of group pairs is built every pair collides.
	virtual bool ShouldCollide(int collisionGroup0, int collisionGroup1) const;
};

// The rules of the running game; null while none are installed.
extern CGameRules *g_pGameRules;
