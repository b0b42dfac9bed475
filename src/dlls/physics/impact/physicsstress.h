// Object stress: how much load a physics object carries through its contacts,
// split into what it exerts (the net push) and what it receives (the load
// pressed on it from opposite sides), in kilograms of weight.
#pragma once

class CBaseEntity;
class IPhysicsObject;

struct physobjectstress_t
{
	float exertedStress = 0.0f;
	float receivedStress = 0.0f;
	// Whether any of the load comes from another entity's movable object.
	bool hasNonStaticStress = false;
};

// The total stress of the object owned by the entity; the parts go to *pOut when given.
float CalculateObjectStress(IPhysicsObject *pObject, CBaseEntity *pEntity, physobjectstress_t *pOut);
