// Relationship_t: how a combat character feels about one entity or one class
// of entities (hate, fear, like, neutral) and how much it matters, with the
// dispositions and the character classes the game tells apart.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"

enum Disposition_t : int
{
	D_ER = 0,
	D_HT = 1,
	D_FR = 2,
	D_LI = 3,
	D_NU = 4,
};

// The character classes that Classify answers.
enum Class_T
{
	CLASS_NONE = 0,
	CLASS_PLAYER = 1,
	CLASS_SNARE = 5,
	CLASS_CITIZEN_PASSIVE = 7,
	CLASS_CITIZEN_REBEL = 8,
	CLASS_LEGION = 9,
	CLASS_CONSCRIPT = 11,
	CLASS_LEECH = 12,
	CLASS_WARDEN = 14,
	CLASS_STALKER = 17,
	CLASS_THRALL = 18,
	CLASS_ZOMBIE = 19,
	NUM_AI_CLASSES = 24,
};

struct Relationship_t
{
	CLASS_ALIASES_ROOT(Relationship_t);
	DATADESC_DECLARE();
	Relationship_t() = default;
	Relationship_t(CBaseEntity *pEntity, int classType, int disposition, int priority)
		: entity(pEntity), classType(classType), disposition(disposition), priority(priority)
	{
	}
	virtual ~Relationship_t() = default;

	// Invalid for a class relationship.
	EHANDLE entity;
	// 0 for an entity relationship.
	int classType = CLASS_NONE;
	int disposition = D_ER;
	int priority = 0;
};

class ISaveRestoreOps;
// The save operations of a character's list of relationships.
ISaveRestoreOps *RelationshipsSaveDataOps();
