/*
 * Holds one speech record per side in a static array and hands out a single save block handler.
 */
#include "dlls/ai/speechtracking.h"

namespace
{
SpeechTracking_t g_SpeechTracking[2];

class CResponseSystemSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "ResponseSystem"; }
};
} // namespace

SpeechTracking_t &SpeechTracking(int side)
{
	// Any side other than 0, negative ones included, shares the second record.
	return g_SpeechTracking[side != 0 ? 1 : 0];
}

void ResetSpeechTracking()
{
	for (SpeechTracking_t &tracking : g_SpeechTracking)
		tracking = SpeechTracking_t();
}

ISaveRestoreBlockHandler *GetResponseSystemSaveRestoreBlockHandler()
{
	static CResponseSystemSaveRestoreBlockHandler s_Handler;
	return &s_Handler;
}
