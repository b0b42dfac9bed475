/*
 * Gives g_pVCR one static object whose mode stays VCR_Disabled.
 */
#include "ostrum0/vcr.h"

namespace
{
class CVCROff final : public IRecordReplay
{
public:
	VCRMode_t GetMode() const override { return VCR_Disabled; }
};

CVCROff g_VCROff;
} // namespace

IRecordReplay *g_pVCR = &g_VCROff;
