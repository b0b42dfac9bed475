// INPCOpenableDoor: what an NPC asks of a door it opens itself (the prop
// doors): whether it is shut, closing or locked, where the NPC stands to open
// it, how long it takes to open, and whether it is opening for that NPC. The
// AI code knows doors only through it, so that it links without the props.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;

// Where an NPC stands and what it plays to open a door.
struct opendata_t
{
	Vector vecStandPos;
	Vector vecFaceDir;
	int eActivity = 0;
};

class INPCOpenableDoor
{
public:
	virtual ~INPCOpenableDoor() = default;

	// The door opens for the NPC.
	virtual bool NPCOpenDoor(CAI_BaseNPC *pNPC) = 0;
	// Whether the door is swinging open for that NPC.
	virtual bool IsNPCOpening(const CAI_BaseNPC *pNPC) const = 0;
	virtual void GetNPCOpenPosition(CAI_BaseNPC *pNPC, opendata_t &data) = 0;
	// Seconds the door takes to open from where it is.
	virtual float GetOpenDuration() = 0;
	virtual bool IsDoorLocked() const = 0;
	virtual bool IsDoorClosed() const = 0;
	virtual bool IsDoorClosing() const = 0;
};
