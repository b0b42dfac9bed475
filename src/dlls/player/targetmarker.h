// The target marker: the entity the game shows where a player looks, coloured
// by what lies there. Its class belongs to the game's content; the player only
// drives it through ITargetMarker, and creates it through the creator the
// content registers (none yet, so players have no marker).
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CBasePlayer;

class ITargetMarker
{
public:
	virtual void TurnOn() = 0;
	virtual void TurnOff() = 0;
	virtual bool IsOn() const = 0;
	virtual void SetMarkerColor(int red, int green, int blue, int alpha) = 0;
	// Moves the marker to the point, facing along the surface normal.
	virtual void Place(const Vector &point, const Vector &normal, bool bHighlight) = 0;

protected:
	~ITargetMarker() = default;
};

// Makes a marker entity for the player at the origin; null when it cannot.
using TargetMarkerCreator = CBaseEntity *(*)(CBasePlayer *pOwner, const Vector &origin);
// The content's creator; null removes it.
void SetTargetMarkerCreator(TargetMarkerCreator pfnCreator);
// The marker through the registered creator; null without one.
CBaseEntity *CreateTargetMarker(CBasePlayer *pOwner, const Vector &origin);
// The marker part of an entity, or null.
ITargetMarker *ToTargetMarker(CBaseEntity *pEntity);
