// Whether a spawn spot is free: no player but the one spawning stands within
// 128 units of it. The rules' spawn-point check and team spawn points share it.
#pragma once

class CBaseEntity;
class Vector;

bool IsOtherPlayerNear(const Vector &spot, CBaseEntity *pSpawning);
