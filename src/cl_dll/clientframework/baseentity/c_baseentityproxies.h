// The receive proxies of the base entity's tables that derived classes' tables
// use too: the 8-bit network time, effect bits, move type and move-collide
// mode, and the velocity.
#pragma once

struct RecvValue;

// Turns the tick byte the server sends (its tick minus its tick base, modulo
// 256) into a time, taking the tick nearest the client's current tick.
float TimeFromNetworkTickByte(int tickByte, int currentTick);

void RecvProxy_Time(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_Effects(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_MoveType(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_MoveCollide(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_LocalVelocity(const RecvValue *pValue, void *pObject, void *pOut);
