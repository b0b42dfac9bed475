// The record-and-replay service. This platform never records or replays, so its
// mode is always VCR_Disabled; callers that change behaviour while a recording
// runs keep asking it all the same.
#pragma once

#include "ostrum0/ostrum0_api.h"

enum VCRMode_t
{
	VCR_Invalid = -1,
	VCR_Disabled = 0,
	VCR_Record,
	VCR_Playback
};

class IRecordReplay
{
public:
	virtual VCRMode_t GetMode() const = 0;

protected:
	~IRecordReplay() = default;
};

OSTRUM0_API extern IRecordReplay *g_pVCR;
