// The collision rules every ragdoll of one model shares and the parameters of
// a ragdoll's constraint group.
#pragma once

#include "interfaces/iqphysicsconstraints.h"

class IPhysicsSolidPairRules;

// No extra solver passes, error after 15 substeps beyond 3 inches.
jointgroupdesc_t RagdollConstraintGroupParams();

// The model's rules, made for the element count when missing; a ragdoll's
// rules start with every pair of its elements switched off, so that the model's
// rules name the pairs that collide. Null without the physics library.
IPhysicsSolidPairRules *RagdollFindOrCreatePairRules(int modelIndex, int elementCount);
