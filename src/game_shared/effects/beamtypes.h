// The ways a beam entity finds its two ends. The server's beam entity sends
// the code and the client's draws by it, so both libraries share these values.
#pragma once

enum BeamType_t
{
	// From the entity's own origin to its end position.
	ENTBEAM_POINTS = 0,
	// From an attachment of one entity to a point or to another entity's attachment.
	ENTBEAM_ENTPOINT = 1,
	// Between attachments of two entities.
	ENTBEAM_ENTS = 2,
	// From the own origin along a direction.
	ENTBEAM_HOSE = 3,
	// A curve through the attachments of up to ten entities.
	ENTBEAM_SPLINE = 4,
	// Between two entities, seen only when looked along.
	ENTBEAM_LASER = 5,
};
