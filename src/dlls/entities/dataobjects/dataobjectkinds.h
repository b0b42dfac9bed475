// The kinds of per-entity data objects: side records that only a few entities
// need at a time, kept outside the entity and flagged by one bit each in
// CBaseEntity::m_DataObjectKindBits.
#pragma once

enum DataObjectKind_t
{
	GROUNDLINK = 0,		 // head of the list of entities standing on this one
	TOUCHLINK = 1,		 // head of the list of entities this one touches
	STEPSIMULATION = 2,	 // StepSimulationData
	MODELWIDTHSCALE = 3, // ModelWidthScale
	POSITIONWATCHER = 4, // CPositionWatcherList
	PHYSICSPUSHLIST = 5, // physicspushlist_t

	NUM_DATAOBJECT_KINDS = 6,
	// The mask has room for this many kinds.
	MAX_DATAOBJECT_KINDS = 32,
};
