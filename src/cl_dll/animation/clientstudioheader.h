// The studio header of a client entity's model, for the animation classes.
#pragma once

class C_BaseEntity;
struct StudioHeader_t;

// The header of the entity's studio model; null without a model, for a model
// of another kind, or without the engine's model information.
StudioHeader_t *ClientStudioHeader(const C_BaseEntity *pEntity);
