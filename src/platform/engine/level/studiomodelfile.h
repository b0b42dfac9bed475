// The text that describes a studio model until models have a format of their own:
// one block of keys, "mins" and "maxs" giving the model's bounds, and an
// "attachment" block for each point fixed to the model (a muzzle, a hand), e.g.
//   {
//     "mins" "-16 -16 0" "maxs" "16 16 32"
//     "attachment" { "name" "muzzle" "origin" "16 0 24" "angles" "0 90 0" }
//   }
// An attachment has a "name" (1 to 63 characters, unique regardless of case) and
// a placement relative to the model's origin, from which it hangs while models
// have no bones: "origin" (three numbers, default 0 0 0) and "angles" (pitch,
// yaw and roll in degrees, default 0 0 0). Attachments are numbered from 0 in
// the order written; a model has at most 63.
// Keys it does not know, in either block, are left for later kinds of model data.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <string_view>
#include <vector>

// One point fixed to a model, placed relative to the model's origin.
struct StudioAttachmentDesc_t
{
	std::string m_Name;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
};

struct StudioModelDesc_t
{
	// Attachment numbers travel in 6 bits with 0 meaning none: 63 at most.
	static constexpr size_t MAX_ATTACHMENTS = 63;
	static constexpr size_t MAX_ATTACHMENT_NAME = 63;

	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	std::vector<StudioAttachmentDesc_t> m_Attachments;
};

// False with the line and reason of the first fault.
bool ParseStudioModelDesc(std::string_view text, StudioModelDesc_t &desc, int &errorLine, std::string &error);
