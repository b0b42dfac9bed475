// What the client's entity simulation reads of the engine and the world: the
// clock of the running command, the world's gravity and speed cap, the contents
// at a point, the physics surface table and the entity a trace hit.
#pragma once

class C_BaseEntity;
class ConVar;
class IQPhysicsSurfaceProps;
class Vector;
struct traceresult_t;

// "think_limit": thinks longer than this many milliseconds are reported; 0 is off.
extern ConVar think_limit;

// The tick count and frame time of the engine's global-variables block; 0
// without the block.
int SimulationTickCount();
float SimulationFrameTime();
float SimulationCurrentTime();
// Seconds as whole ticks, rounded.
int SimulationTimeToTicks(float time);

// "sv_gravity" and "sv_maxvelocity" as the console holds them (the server's
// values in a listen game); 600 and 3500 while the console has neither.
float SimulationGravity();
float SimulationMaxVelocity();

// The contents of the world and the client's solid entities at the point; 0
// without the engine's trace service.
int SimulationPointContents(const Vector &point);

// "QPhysicsSurfaceProps001", found through the client's engine factory; null
// while the client has none.
IQPhysicsSurfaceProps *SimulationSurfaceProps();
void SetSimulationSurfaceProps(IQPhysicsSurfaceProps *pSurfaceProps);

// The entity's class name for messages.
const char *SimulationClassName(C_BaseEntity *pEntity);

// Whether an entity can be stood on: a brush, box or physics solid not
// flagged as unstandable.
bool IsStandableSurface(const C_BaseEntity *pEntity);

// The client entity a trace hit: the shared trace record holds the client
// entity in its entity field.
C_BaseEntity *TraceHitEntity(const traceresult_t &trace);
