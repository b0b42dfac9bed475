// What the client's entity simulation reads of the engine and the world: the
// clock of the running command, the world's gravity and speed cap, the contents
// at a point and the physics surface table.
#pragma once

#include "cl_dll/clientframework/util/clienttraces.h"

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

// The client's "sv_gravity" and "sv_maxvelocity".
float SimulationGravity();
float SimulationMaxVelocity();

// The contents of the world and the client's solid entities at the point; 0
// without the engine's trace service.
int SimulationPointContents(const Vector &point);

// "QPhysicsSurfaceProps001" of the client's physics services; null until the
// client library has started.
IQPhysicsSurfaceProps *SimulationSurfaceProps();

// The entity's class name for messages.
const char *SimulationClassName(C_BaseEntity *pEntity);
