// What the prop-data code uses of the library it is built into: the entity
// and animated-entity classes, the model, file and random services, pooled
// names, the physics collision service, and the making of break pieces. The
// server and the client each answer these under the same names, so that one
// prop-data source serves both libraries.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "interfaces/iqmodelinfoclient.h"
using CPropDataAnimating = C_BaseAnimating;
#else
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
using CPropDataAnimating = CBaseAnimating;
#endif

struct BreakModelDesc_t;
struct BreakParams_t;

// The level's pooled copy of a text; STRING_NONE for an empty one.
string_t PropDataPooledName(const char *pszText);
// Whether prop data leaves the entity's own health alone (the server's
// "_override" props; the client has none).
bool PropDataKeepsMapHealth(CBaseEntity *pEntity);
// Takes away the entity's "no physics damage" spawn flag.
void PropDataAllowPhysicsDamage(CBaseEntity *pEntity);
// The bone's index in the entity's model; -1 when it has none of that name.
int PropDataFindBone(CPropDataAnimating *pEntity, const char *pszBone);
// Whether that many more pieces may be made; a refusal is reported.
bool PropBreakableHasRoomFor(int pieceCount);
// One break piece of the library's kind with the velocities given; null when
// none could be made.
CBaseEntity *PropBreakableCreatePiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
									  const QAngle &angles, const Vector &velocity, const Vector &angularVelocity,
									  int skin, const BreakParams_t &params);
